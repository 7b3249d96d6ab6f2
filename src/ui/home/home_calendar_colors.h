#pragma once

#include "home/home_calendar_marks.h"

#include <QColor>

#include <optional>

// The colours the home calendar paints its days in, for the light or the dark theme.
namespace homecalendar {

// The marker dots.
inline const QColor kJournalDot = QColor(0x4C, 0xAF, 0x50);  // green
inline const QColor kTaskDot = QColor(0xFF, 0x98, 0x00);     // orange
inline const QColor kReminderDot = QColor(0x9C, 0x27, 0xB0); // purple

QColor markColour(DayMark mark);

// The highlight colour of the selected day and of today's outline.
QColor highlightColour(bool darkTheme);

// The fill of a cell; none: the cell is not filled.
std::optional<QColor> fillColour(DayFill fill, bool darkTheme);

} // namespace homecalendar
