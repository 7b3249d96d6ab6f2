#pragma once

#include "reminders/reminder_record.h"
#include "store/entry_type.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// How the home calendar draws one day, as data: the widget paints what this says.
namespace homecalendar {

// The dots of the marker row, in this order when several apply.
inline const QColor kJournalDot = QColor(0x4C, 0xAF, 0x50);  // green
inline const QColor kTaskDot = QColor(0xFF, 0x98, 0x00);     // orange
inline const QColor kReminderDot = QColor(0x9C, 0x27, 0xB0); // purple

struct CalendarCellLook {
    std::optional<QColor> background; // none: the cell is not filled
    std::optional<QColor> border;     // none: no outline
    bool bold = false;
    bool textWhite = false; // otherwise the theme's text colour
    QList<QColor> markers;  // the marker row; empty: no row at all
};

// Whether an active reminder shown on the calendar falls on `day`. The rules "WEEKDAYS" and
// "MONTHLY_NTH" never mark the home calendar.
bool _hasReminderOnDate(const QDate& day, const QList<ReminderRecord>& reminders);

// The marker dots of `day`: green for a visible journal note, orange for a visible task, purple
// for a reminder.
QList<QColor> markerDots(const QDate& day, const QHash<QString, QSet<int>>& datesWithEntries,
                         const QList<ReminderRecord>& reminders);

// The whole look of `day`'s cell: a selected day is filled with the highlight colour, otherwise
// the active type filter tints days that have entries of its type; today (unselected) gets an
// outline.
CalendarCellLook cellLook(const QDate& day, bool isToday, bool isSelected, TypeFilter typeFilter,
                          const QHash<QString, QSet<int>>& datesWithEntries,
                          const QList<ReminderRecord>& reminders, bool darkTheme);

// The highlight colour of the selected day and of today's outline.
QColor highlightColour(bool darkTheme);

} // namespace homecalendar
