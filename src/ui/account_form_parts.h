#pragma once

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QString>

// Small pieces shared by the login and registration screens.
namespace accountform {

// An input with a leading icon, a placeholder and the same accessible name.
QLineEdit* input(const QString& label, const QString& iconName, const QString& fallbackGlyph,
                 QWidget* parent);

// A button that shows its label, or a small spinner (and no label) while busy; disabled while busy.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    BusyButton(const QString& label, QWidget* parent);
    void setBusy(bool busy);

private:
    QString m_label;
    QProgressBar* m_spinner;
};

} // namespace accountform
