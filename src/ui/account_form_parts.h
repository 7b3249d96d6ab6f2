#pragma once

#include "ui/icons.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QString>

#include <functional>
#include <initializer_list>

class QLabel;
class QScrollArea;

// Small pieces shared by the login and registration screens.
namespace accountform {

// The large icon at the top of an account form, `side` pixels square, in the palette's accent;
// assistive tools read it as `meaning`.
QLabel* headerIcon(icons::Glyph glyph, int side, const QString& meaning, QWidget* parent);

// A scroll area over `column`, which is kept to a compact readable width and centred both ways;
// it scrolls only when the window is smaller than the form.
QScrollArea* centredInScroll(QWidget* column, QWidget* parent);

// Takes the keyboard focus away from whatever holds it in `screen`'s window, before the screen
// is left.
void releaseFocus(QWidget* screen);

// An input with a leading icon, a placeholder and the same accessible name. The icon is painted
// inside the input, so it is no control of its own for assistive tools.
QLineEdit* input(const QString& label, icons::Glyph glyph, QWidget* parent);

// Runs `submit` when Enter is pressed in any of `inputs`.
void submitOnEnter(std::initializer_list<QLineEdit*> inputs, const std::function<void()>& submit);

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
