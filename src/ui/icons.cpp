/*
 * Turns a glyph and a colour into pixels by two routes that share one cache: draw() and the icon
 * engine both go through tinted(), which has image() render the SVG when the cache holds no match.
 * A glyph's enum value is its index into the file table, which is checked at compile time.
 * followPalette() stands apart: it repeats a callback on palette changes, so that callers can
 * colour their icons again.
 */
#include "ui/icons.h"

#include <QEvent>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QWidget>

#include <array>
#include <cmath>
#include <utility>

namespace icons {
namespace {

struct NamedGlyph {
    Glyph glyph;
    const char* file;
};

constexpr std::array kFiles{
    NamedGlyph{Glyph::Book, "book"},
    NamedGlyph{Glyph::Search, "search"},
    NamedGlyph{Glyph::SearchOff, "search-off"},
    NamedGlyph{Glyph::Save, "save"},
    NamedGlyph{Glyph::Close, "close"},
    NamedGlyph{Glyph::Link, "link"},
    NamedGlyph{Glyph::Eye, "eye"},
    NamedGlyph{Glyph::EyeOff, "eye-off"},
    NamedGlyph{Glyph::Today, "today"},
    NamedGlyph{Glyph::Sync, "sync"},
    NamedGlyph{Glyph::MoreDots, "more-dots"},
    NamedGlyph{Glyph::Note, "note"},
    NamedGlyph{Glyph::CheckBox, "check-box"},
    NamedGlyph{Glyph::Bell, "bell"},
    NamedGlyph{Glyph::Pin, "pin"},
    NamedGlyph{Glyph::PinOutline, "pin-outline"},
    NamedGlyph{Glyph::Bin, "bin"},
    NamedGlyph{Glyph::Send, "send"},
    NamedGlyph{Glyph::Sparkle, "sparkle"},
    NamedGlyph{Glyph::DoubleDown, "double-down"},
    NamedGlyph{Glyph::Home, "home"},
    NamedGlyph{Glyph::Anchor, "anchor"},
    NamedGlyph{Glyph::Chevron, "chevron"},
    NamedGlyph{Glyph::User, "user"},
    NamedGlyph{Glyph::UserAdd, "user-add"},
    NamedGlyph{Glyph::Mail, "mail"},
    NamedGlyph{Glyph::Lock, "lock"},
    NamedGlyph{Glyph::Key, "key"},
    NamedGlyph{Glyph::ArrowBack, "arrow-back"},
    NamedGlyph{Glyph::ArrowForward, "arrow-forward"},
    NamedGlyph{Glyph::Check, "check"},
    NamedGlyph{Glyph::Flag, "flag"},
    NamedGlyph{Glyph::Timer, "timer"},
    NamedGlyph{Glyph::Trophy, "trophy"},
    NamedGlyph{Glyph::BulletList, "bullet-list"},
    NamedGlyph{Glyph::CheckList, "check-list"},
    NamedGlyph{Glyph::Globe, "globe"},
    NamedGlyph{Glyph::Gear, "gear"},
    NamedGlyph{Glyph::BellOff, "bell-off"},
};

// Comparing each row with its index catches a swapped, left-out or repeated entry, and the check
// on the last row catches a list that stops early. A glyph declared after BellOff has to take its
// place here, and needs its own row.
constexpr bool inDeclaredOrder() {
    for (std::size_t i = 0; i < kFiles.size(); ++i)
        if (kFiles[i].glyph != static_cast<Glyph>(i))
            return false;
    return kFiles.back().glyph == Glyph::BellOff;
}
static_assert(inDeclaredOrder(), "one file per glyph, listed in the order the glyphs are declared");

// The enum value is the index, so Glyph::EyeOff, value 7, gives ":/assets/icons/eye-off.svg".
QString resourceOf(Glyph glyph) {
    return QStringLiteral(":/assets/icons/%1.svg")
        .arg(QLatin1String(kFiles.at(static_cast<std::size_t>(glyph)).file));
}

// The drawing, tinted: the SVG's black gives only the coverage, which takes `color`. Kept in the
// pixmap cache, since cards draw the same few icons over and over.
QPixmap tinted(Glyph glyph, const QColor& color, int side) {
    // The key holds what changes the pixels, alpha included, so a faded icon has its own entry.
    // Bell (13) at side 24 in opaque black is "icons/13/24/ff000000".
    const QString key = QStringLiteral("icons/%1/%2/%3")
                            .arg(static_cast<int>(glyph))
                            .arg(side)
                            .arg(color.rgba(), 0, 16);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    cached = QPixmap::fromImage(image(glyph, color, side));
    QPixmapCache::insert(key, cached);
    return cached;
}

QColor faded(QColor color) {
    color.setAlphaF(color.alphaF() * 0.38f);
    return color;
}

class TintedSvgEngine : public QIconEngine {
public:
    TintedSvgEngine(Glyph glyph, const QColor& color)
        : m_glyph(glyph)
        , m_color(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        draw(*painter, m_glyph, rect, colorFor(mode));
    }

    // Keeps the size asked for and centres a square in it: 32 x 20 gives a side of 20 drawn at x =
    // 6, y = 0, with the margins left transparent.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        QPixmap canvas(size);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.drawPixmap((size.width() - side) / 2, (size.height() - side) / 2,
                           tinted(m_glyph, colorFor(mode), side));
        return canvas;
    }

    QIconEngine* clone() const override { return new TintedSvgEngine(m_glyph, m_color); }

private:
    QColor colorFor(QIcon::Mode mode) const {
        return mode == QIcon::Disabled ? faded(m_color) : m_color;
    }

    Glyph m_glyph;
    QColor m_color;
};

// A child of the watched widget, so it is deleted along with it. The callback first runs inside
// the constructor, so whatever it touches must be ready by then.
class PaletteFollower : public QObject {
public:
    PaletteFollower(QWidget* widget, std::function<void()> retint)
        : QObject(widget)
        , m_retint(std::move(retint)) {
        widget->installEventFilter(this);
        m_retint();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // A callback that changes this same widget's palette would land here again. Returning
        // false lets the widget handle the event as well.
        if (event->type() == QEvent::PaletteChange)
            m_retint();
        return false;
    }

private:
    std::function<void()> m_retint;
};

} // namespace

QList<Glyph> everyGlyph() {
    QList<Glyph> glyphs;
    for (const NamedGlyph& named : kFiles)
        glyphs.append(named.glyph);
    return glyphs;
}

QImage image(Glyph glyph, const QColor& color, int side) {
    QImage canvas(QSize(side, side), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    QSvgRenderer(resourceOf(glyph)).render(&painter, QRectF(0, 0, side, side));
    // SourceIn replaces the drawing's colour but multiplies by its alpha, so soft edges stay soft.
    // This needs the canvas to start transparent, or the fill would colour the whole square.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(canvas.rect(), color);
    return canvas;
}

void draw(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color) {
    const double side = std::min(box.width(), box.height());
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rendered in device pixels, then placed in a logical square: a 30 x 20 box at ratio 1.5 gives
    // side 20, 30 pixels, and a target 5 in from the left. An empty box comes to 0 pixels and
    // draws nothing.
    const int pixels = static_cast<int>(std::ceil(side * ratio));
    if (pixels <= 0)
        return;
    const QRectF target(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, tinted(glyph, color, pixels), QRectF(0, 0, pixels, pixels));
    painter.restore();
}

QIcon icon(Glyph glyph, const QColor& color) {
    return QIcon(new TintedSvgEngine(glyph, color));
}

void followPalette(QWidget* widget, std::function<void()> retint) {
    new PaletteFollower(widget, std::move(retint));
}

} // namespace icons
