#pragma once

#include <QColor>
#include <QIcon>

class QPainter;
class QRectF;

// The home screen's line icons, drawn by the program itself so that they look the same on every
// desktop, whatever icon theme it has (or none).
namespace homeicons {

enum class Glyph {
    Book,
    Search,
    SearchOff,
    Save,
    Close,
    Link,
    Eye,
    EyeOff,
    Today,
    Sync,
    MoreDots,
    Note,
    CheckBox,
    Bell,
    Pin,
    PinOutline,
    Bin,
    Send,
    Sparkle,
    DoubleDown,
    Home,
    Anchor,
    Chevron,
};

// Draws `glyph` in `color`, fitted into `box`.
void draw(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color);

// The glyph as an icon of `size` pixels (drawn for the screen's pixel ratio).
QIcon icon(Glyph glyph, const QColor& color, int size = 20);

} // namespace homeicons
