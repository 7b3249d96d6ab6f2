#pragma once

#include <QToolButton>

// A small round toggle with a short text (a weekday letter, a day number). It shows the state it
// is given with setSelected(); a click only reports, so the owner decides what the click does.
class ChipButton : public QToolButton {
    Q_OBJECT
public:
    ChipButton(const QString& text, const QString& accessibleName, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

protected:
    void nextCheckState() override {} // the owner sets the state after a click

private:
    void restyle();
};
