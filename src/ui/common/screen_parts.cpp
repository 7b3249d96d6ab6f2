/*
 * Builds the title-bar buttons, titles and dividers that screens share. Each builder creates its
 * widget under the parent it is given, which then owns it, and leaves placing it in a layout to
 * the caller.
 */
#include "ui/common/screen_parts.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace screenparts {

QToolButton* iconButton(const QString& name, int iconSide, QWidget* parent) {
    auto* button = new QToolButton(parent);
    setUpIconButton(*button, name, iconSide);
    return button;
}

void setUpIconButton(QToolButton& button, const QString& name, int iconSide) {
    button.setToolTip(name);
    button.setAccessibleName(name);
    button.setAutoRaise(true);
    button.setIconSize(QSize(iconSide, iconSide));
    button.setFocusPolicy(Qt::TabFocus);
}

QLabel* titleLabel(const QString& text, double scale, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    // The scale applies to the label's own default size, so 10 points with a scale of 1.5 become
    // 15.
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace screenparts
