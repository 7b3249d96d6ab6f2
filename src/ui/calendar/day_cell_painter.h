#pragma once

#include "ui/calendar/calendar_view.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

#include <optional>

// How one day cell of a screen's calendar looks: a rounded box, filled and/or outlined, with the
// day's number. Screens decide the colours; the shape is the same everywhere.
struct DayCellStyle {
    std::optional<QColor> background; // none: the cell is not filled
    std::optional<QColor> border;     // none: no outline
    bool bold = false;
    QColor text;
};

// Paints `cell` into `rect` as `style` says; days outside the month or the range are faded.
void paintDayCell(QPainter& painter, const QRectF& rect, const CalendarCell& cell,
                  const DayCellStyle& style);
