/*
 * Paints each glyph as strokes and filled paths in a 24 by 24 coordinate box and returns the
 * result as a pixmap or an icon. The icon call goes through the pixmap call, which sets up a
 * transparent image and a scaled painter and leaves the shape itself to draw(). Nothing is cached,
 * so every call paints afresh.
 */
#include "ui/trivia/trivia_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace triviaicons {
namespace {

// Draws into a 24 x 24 box.
void draw(QPainter& p, Glyph glyph, const QColor& color) {
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Trophy: {
        QPainterPath cup;
        cup.moveTo(7, 4);
        cup.lineTo(17, 4);
        cup.lineTo(17, 9);
        cup.cubicTo(17, 13, 14.5, 15, 12, 15);
        cup.cubicTo(9.5, 15, 7, 13, 7, 9);
        cup.closeSubpath();
        p.setBrush(color);
        p.drawPath(cup);
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at 90 degrees and sweeping 180 gives the left handle; starting at 270 gives the
        // right one.
        p.drawArc(QRectF(3, 5, 5, 6), 90 * 16, 180 * 16);
        p.drawArc(QRectF(16, 5, 5, 6), 270 * 16, 180 * 16);
        p.drawLine(QPointF(12, 15), QPointF(12, 19));
        p.drawLine(QPointF(8, 20), QPointF(16, 20));
        break;
    }
    case Glyph::Flag: {
        p.drawLine(QPointF(6, 3), QPointF(6, 21));
        QPainterPath flag;
        flag.moveTo(6, 4);
        flag.lineTo(18, 4);
        flag.lineTo(15, 8);
        flag.lineTo(18, 12);
        flag.lineTo(6, 12);
        flag.closeSubpath();
        p.setBrush(color);
        p.drawPath(flag);
        break;
    }
    case Glyph::Timer:
        p.drawEllipse(QPointF(12, 13.5), 7.5, 7.5);
        p.drawLine(QPointF(12, 13.5), QPointF(12, 9));
        p.drawLine(QPointF(10, 3), QPointF(14, 3));
        p.drawLine(QPointF(18, 6), QPointF(19.5, 7.5));
        break;
    case Glyph::Check:
        p.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19, 7)}));
        break;
    case Glyph::ArrowForward:
        p.drawLine(QPointF(4, 12), QPointF(19, 12));
        p.drawPolyline(QPolygonF({QPointF(13, 6), QPointF(19, 12), QPointF(13, 18)}));
        break;
    case Glyph::ArrowBack:
        p.drawLine(QPointF(5, 12), QPointF(20, 12));
        p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
        break;
    }
}

} // namespace

QPixmap pixmap(Glyph glyph, const QColor& color, int size) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The image is sized in device pixels, while the painter keeps working in logical ones. Size
    // 20 at ratio 2 gives 40 x 40 device pixels, yet the scale below stays 20 / 24, because the
    // painter applies the ratio itself.
    QPixmap image(QSize(size, size) * ratio);
    image.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, so it must be cleared before the strokes go on.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    draw(painter, glyph, color);
    return image;
}

QIcon icon(Glyph glyph, const QColor& color, int size) {
    return QIcon(pixmap(glyph, color, size));
}

} // namespace triviaicons
