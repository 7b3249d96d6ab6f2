/*
 * Keeps a round toggle's look in step with its checked state: setSelected() changes the state, and
 * restyle() rebuilds the style sheet from that state and the palette.
 */
#include "ui/common/chip_button.h"

#include <QEvent>

namespace {
constexpr int kSide = 34;
}

ChipButton::ChipButton(const QString& text, const QString& accessibleName, QWidget* parent)
    : QToolButton(parent) {
    setText(text);
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    // Without this, setChecked() would have no effect and isChecked() would stay false.
    setCheckable(true);
    setFixedSize(kSide, kSide);
    setFocusPolicy(Qt::StrongFocus);
    restyle();
}

void ChipButton::setSelected(bool selected) {
    if (selected == isChecked())
        return;
    setChecked(selected);
    restyle();
}

void ChipButton::restyle() {
    const QPalette colours = palette();
    const QColor fill = isChecked() ? colours.color(QPalette::Highlight) : colours.color(QPalette::Button);
    const QColor ink = isChecked() ? colours.color(QPalette::HighlightedText)
                                   : colours.color(QPalette::ButtonText);
    // Half the side as radius turns the square into a circle: 34 / 2 = 17 px.
    setStyleSheet(QStringLiteral("QToolButton { border-radius: %1px; border: 1px solid %2; "
                                 "background: %3; color: %4; font-weight: %5; }")
                      .arg(QString::number(kSide / 2), colours.color(QPalette::Mid).name(),
                           fill.name(), ink.name(), isChecked() ? "bold" : "normal"));
}
