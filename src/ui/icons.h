#pragma once

#include <QColor>
#include <QIcon>
#include <QList>

#include <functional>

class QPainter;
class QRectF;
class QWidget;

// The program's line icons. Each is a bundled SVG drawing (assets/icons/) in black on a 24 x 24
// grid, coloured on the way out, so icons look the same on every desktop whatever fonts or icon
// theme it has (or none), and take their colours from the palette.
namespace icons {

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
    User,
    UserAdd,
    Mail,
    Lock,
    Key,
    ArrowBack,
    ArrowForward,
    Check,
    Flag,
    Timer,
    Trophy,
    BulletList,
    CheckList,
    Globe,
    Gear,
    BellOff,
};

// Every glyph, in the order declared.
QList<Glyph> everyGlyph();

// Draws `glyph` in `color`, fitted into `box` (a square centred in it), sharp at the painter's
// pixel ratio.
void draw(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color);

// The glyph in `color` as a square image of `side` device pixels.
QImage image(Glyph glyph, const QColor& color, int side);

// The glyph as an icon in `color`, drawn afresh for every size asked of it; the disabled look is
// the same colour, faded.
QIcon icon(Glyph glyph, const QColor& color);

// Calls `retint` now and again whenever `widget`'s palette changes (a theme switch), for icons
// coloured from that palette.
void followPalette(QWidget* widget, std::function<void()> retint);

} // namespace icons
