#pragma once

#include <QString>

class QFrame;
class QLabel;
class QToolButton;
class QWidget;

// Small pieces every screen builds the same way.
namespace screenparts {

// An icon-only title-bar button: its tooltip is also its accessible name (Qt derives none from a
// tooltip), reached by Tab but not taking the focus on click.
QToolButton* iconButton(const QString& name, int iconSide, QWidget* parent);
// Makes `button` (of any tool-button class) such an icon button.
void setUpIconButton(QToolButton& button, const QString& name, int iconSide);

// A screen's bold, centred title in plain text, `scale` times the normal size.
QLabel* titleLabel(const QString& text, double scale, QWidget* parent);

// A thin horizontal line between parts of a screen.
QFrame* divider(QWidget* parent);

} // namespace screenparts
