/*
 * Draws the glyphs as vector paths and turns them into icons. icon() prepares a transparent pixmap
 * and calls draw(), which maps the 24-unit grid onto the target box and hands over to
 * drawOnGrid(). That function builds the path for one glyph and passes it to strokePath() or
 * fillPath(), which set the pen and brush themselves. Coordinates and line widths below draw() are
 * therefore in grid units, with y growing downwards.
 */
#include "ui/home/home_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace homeicons {
namespace {

// Every glyph is drawn on a 24 x 24 grid and scaled into its box.
constexpr double kGrid = 24.0;

// The width is scaled along with the path: in a 48-pixel box the default of 2.0 comes out 4 pixels
// wide.
void strokePath(QPainter& p, const QPainterPath& path, const QColor& color, double width = 2.0) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void fillPath(QPainter& p, const QPainterPath& path, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

QPainterPath magnifier() {
    QPainterPath path;
    path.addEllipse(QPointF(10, 10), 6, 6);
    path.moveTo(14.5, 14.5);
    path.lineTo(20, 20);
    return path;
}

// A quadratic curve reaches only halfway to its control point, so the lids peak at y = 7 and y =
// 17 although the controls lie at 2 and 22. The pupil of radius 3 around (12, 12) fits between
// them.
QPainterPath eyeOutline() {
    QPainterPath path;
    path.moveTo(2, 12);
    path.quadTo(12, 2, 22, 12);
    path.quadTo(12, 22, 2, 12);
    path.addEllipse(QPointF(12, 12), 3, 3);
    return path;
}

QPainterPath pinShape() {
    QPainterPath path;
    path.moveTo(8, 3);
    path.lineTo(16, 3);
    path.lineTo(15, 9);
    path.lineTo(18, 14);
    path.lineTo(6, 14);
    path.lineTo(9, 9);
    path.closeSubpath();
    return path;
}

// The two links span x from 2.5 to 13.5 and from 10.5 to 21.5, so they overlap by 3 units and look
// joined.
QPainterPath chainLink() {
    QPainterPath path;
    path.addRoundedRect(QRectF(2.5, 8, 11, 8), 4, 4);
    path.addRoundedRect(QRectF(10.5, 8, 11, 8), 4, 4);
    return path;
}

// Each case finishes its own drawing and returns. There is no default, so a new enumerator draws
// nothing until it gets a case here.
void drawOnGrid(QPainter& p, Glyph glyph, const QColor& c) {
    QPainterPath path;
    switch (glyph) {
    case Glyph::Book:
        path.moveTo(12, 6);
        path.quadTo(7, 3, 3, 5);
        path.lineTo(3, 19);
        path.quadTo(7, 17, 12, 20);
        path.quadTo(17, 17, 21, 19);
        path.lineTo(21, 5);
        path.quadTo(17, 3, 12, 6);
        path.lineTo(12, 20);
        strokePath(p, path, c);
        return;
    case Glyph::Search:
        strokePath(p, magnifier(), c);
        return;
    case Glyph::SearchOff:
        // The slash is added to a copy of the plain magnifier, so a change to that shape reaches
        // both search glyphs.
        path = magnifier();
        path.moveTo(3, 3);
        path.lineTo(21, 21);
        strokePath(p, path, c);
        return;
    case Glyph::Save:
        path.addRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
        path.addRect(QRectF(8, 4, 8, 5));
        path.addEllipse(QPointF(12, 15), 2.5, 2.5);
        strokePath(p, path, c);
        return;
    case Glyph::Close:
        path.moveTo(6, 6);
        path.lineTo(18, 18);
        path.moveTo(18, 6);
        path.lineTo(6, 18);
        strokePath(p, path, c);
        return;
    case Glyph::Link:
        strokePath(p, chainLink(), c);
        return;
    case Glyph::Eye:
        strokePath(p, eyeOutline(), c);
        return;
    case Glyph::EyeOff:
        path = eyeOutline();
        path.moveTo(4, 4);
        path.lineTo(20, 20);
        strokePath(p, path, c);
        return;
    case Glyph::Today:
        path.addRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
        path.moveTo(3, 10);
        path.lineTo(21, 10);
        path.moveTo(8, 3);
        path.lineTo(8, 7);
        path.moveTo(16, 3);
        path.lineTo(16, 7);
        strokePath(p, path, c);
        // The day mark is a path of its own because it is filled, while the calendar around it is
        // only stroked.
        fillPath(p, [] {
            QPainterPath dot;
            dot.addRect(QRectF(7, 13, 4, 4));
            return dot;
        }(), c);
        return;
    case Glyph::Sync:
        // Angles run counter-clockwise from three o'clock. The first arc goes from 30 by 150 to
        // 180 degrees, which is (4, 12), where its arrowhead is drawn; the second goes from 210 to
        // 360 degrees and ends at (20, 12). arcMoveTo() starts each arc afresh, as arcTo() alone
        // would join it to the previous point with a line.
        path.arcMoveTo(QRectF(4, 4, 16, 16), 30);
        path.arcTo(QRectF(4, 4, 16, 16), 30, 150);
        path.moveTo(4, 12);
        path.lineTo(2, 9);
        path.moveTo(4, 12);
        path.lineTo(7, 10);
        path.arcMoveTo(QRectF(4, 4, 16, 16), 210);
        path.arcTo(QRectF(4, 4, 16, 16), 210, 150);
        path.moveTo(20, 12);
        path.lineTo(22, 15);
        path.moveTo(20, 12);
        path.lineTo(17, 14);
        strokePath(p, path, c);
        return;
    case Glyph::MoreDots:
        for (double y : {5.0, 12.0, 19.0})
            path.addEllipse(QPointF(12, y), 2, 2);
        fillPath(p, path, c);
        return;
    case Glyph::Note:
        path.moveTo(5, 3);
        path.lineTo(15, 3);
        path.lineTo(19, 7);
        path.lineTo(19, 21);
        path.lineTo(5, 21);
        path.closeSubpath();
        path.moveTo(8, 11);
        path.lineTo(16, 11);
        path.moveTo(8, 15);
        path.lineTo(16, 15);
        strokePath(p, path, c);
        return;
    case Glyph::CheckBox:
        path.addRoundedRect(QRectF(4, 4, 16, 16), 3, 3);
        path.moveTo(8, 12);
        path.lineTo(11, 15);
        path.lineTo(16, 9);
        strokePath(p, path, c);
        return;
    case Glyph::Bell:
        path.moveTo(6, 17);
        path.lineTo(6, 11);
        path.quadTo(6, 5, 12, 5);
        path.quadTo(18, 5, 18, 11);
        path.lineTo(18, 17);
        path.lineTo(20, 18);
        path.lineTo(4, 18);
        path.lineTo(6, 17);
        path.moveTo(10, 21);
        path.lineTo(14, 21);
        strokePath(p, path, c);
        return;
    case Glyph::Pin: {
        // The body is filled, but the needle is a bare line with no area to fill, so it is stroked
        // separately.
        fillPath(p, pinShape(), c);
        QPainterPath needle;
        needle.moveTo(12, 14);
        needle.lineTo(12, 21);
        strokePath(p, needle, c);
        return;
    }
    case Glyph::PinOutline:
        path = pinShape();
        path.moveTo(12, 14);
        path.lineTo(12, 21);
        strokePath(p, path, c);
        return;
    case Glyph::Bin:
        path.moveTo(4, 6);
        path.lineTo(20, 6);
        path.moveTo(9, 6);
        path.lineTo(9, 3);
        path.lineTo(15, 3);
        path.lineTo(15, 6);
        path.moveTo(6, 6);
        path.lineTo(7, 21);
        path.lineTo(17, 21);
        path.lineTo(18, 6);
        path.moveTo(10, 10);
        path.lineTo(10, 17);
        path.moveTo(14, 10);
        path.lineTo(14, 17);
        strokePath(p, path, c);
        return;
    case Glyph::Send:
        path.moveTo(3, 11);
        path.lineTo(21, 3);
        path.lineTo(14, 21);
        path.lineTo(11, 13);
        path.closeSubpath();
        path.moveTo(11, 13);
        path.lineTo(21, 3);
        strokePath(p, path, c, 1.8);
        return;
    case Glyph::Sparkle: {
        // Draws a four-pointed star of radius r around (x, y). Every side uses the centre as its
        // control point, which pulls it inwards and leaves sharp tips. star(10, 13, 8) has its
        // tips at x = 2 and 18 and at y = 5 and 21.
        auto star = [&path](double x, double y, double r) {
            path.moveTo(x, y - r);
            path.quadTo(x, y, x + r, y);
            path.quadTo(x, y, x, y + r);
            path.quadTo(x, y, x - r, y);
            path.quadTo(x, y, x, y - r);
        };
        star(10, 13, 8);
        star(19, 5, 3.5);
        fillPath(p, path, c);
        return;
    }
    case Glyph::DoubleDown:
        path.moveTo(6, 5);
        path.lineTo(12, 11);
        path.lineTo(18, 5);
        path.moveTo(6, 12);
        path.lineTo(12, 18);
        path.lineTo(18, 12);
        strokePath(p, path, c);
        return;
    case Glyph::Home:
        path.moveTo(3, 12);
        path.lineTo(12, 4);
        path.lineTo(21, 12);
        path.moveTo(6, 10);
        path.lineTo(6, 20);
        path.lineTo(18, 20);
        path.lineTo(18, 10);
        strokePath(p, path, c);
        return;
    case Glyph::Anchor:
        path.addEllipse(QPointF(12, 5), 2, 2);
        path.moveTo(12, 7);
        path.lineTo(12, 21);
        path.moveTo(8, 10);
        path.lineTo(16, 10);
        path.moveTo(4, 14);
        path.quadTo(5, 21, 12, 21);
        path.quadTo(19, 21, 20, 14);
        strokePath(p, path, c);
        return;
    case Glyph::Chevron:
        path.moveTo(9, 6);
        path.lineTo(15, 12);
        path.lineTo(9, 18);
        strokePath(p, path, c);
        return;
    }
}

} // namespace

// Uses the largest centred square that fits, so a glyph is never stretched. A 40 x 20 box at the
// origin gives a side of 20, an offset of (10, 0) and a scale of 20 / 24. The save and restore
// keep the caller's transform, pen, brush and render hints as they were.
void draw(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(box.width(), box.height());
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / kGrid, side / kGrid);
    drawOnGrid(painter, glyph, color);
    painter.restore();
}

QIcon icon(Glyph glyph, const QColor& color, int size) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The pixmap holds device pixels while drawing stays in logical ones: size 20 at ratio 2 makes
    // 40 x 40 pixels, still painted as a box of 20.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, so it is cleared before the glyph goes on top.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter, glyph, QRectF(0, 0, size, size), color);
    // Painting ends before the pixmap is copied into the icon, as it should not be shared while a
    // painter is active on it.
    painter.end();
    return QIcon(pixmap);
}

} // namespace homeicons
