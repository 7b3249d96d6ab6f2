/*
 * Draws one calendar day as an optional filled or outlined rounded box with the day number centred
 * on top, between a save and a restore that keep its pen and font from the next cell.
 */
#include "ui/calendar/day_cell_painter.h"

namespace {

constexpr int kCornerRadius = 8;
constexpr int kCellMargin = 4;
constexpr int kBorderWidth = 2;

} // namespace

void paintDayCell(QPainter& painter, const QRectF& rect, const CalendarCell& cell,
                  const DayCellStyle& style) {
    const QRectF box = rect.adjusted(kCellMargin, kCellMargin, -kCellMargin, -kCellMargin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (style.background || style.border) {
        painter.setBrush(style.background ? QBrush(*style.background) : QBrush(Qt::NoBrush));
        painter.setPen(style.border ? QPen(*style.border, kBorderWidth) : QPen(Qt::NoPen));
        // A pen is centred on its path, so a 2 px outline is drawn 1 px further in to keep its
        // outer edge on the box.
        const double inset = style.border ? kBorderWidth / 2.0 : 0.0;
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), kCornerRadius,
                                kCornerRadius);
    }
    QFont font = painter.font();
    font.setBold(style.bold);
    painter.setFont(font);
    QColor text = style.text;
    if (cell.isOutsideMonth || !cell.isEnabled)
        text.setAlphaF(0.4f);
    painter.setPen(text);
    painter.drawText(box, Qt::AlignCenter, QString::number(cell.day.day()));
    painter.restore();
}
