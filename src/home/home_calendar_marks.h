#pragma once

#include "reminders/reminder_record.h"
#include "store/entry_type.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What the home calendar shows on one day, as data: the widget picks the colours and paints it
// (src/ui/home/home_calendar_colors.h).
namespace homecalendar {

// The dots of the marker row, in this order when several apply.
enum class DayMark { Journal, Task, Reminder };

// What fills a day cell.
enum class DayFill {
    None,
    Selected,    // the selected day
    JournalTint, // a day with journal notes while the journal filter is on
    TaskTint,    // a day with tasks while the task filter is on
};

struct CalendarCellLook {
    DayFill fill = DayFill::None;
    bool outlined = false;    // today, when it is not the selected day
    bool bold = false;
    bool onHighlight = false; // the text stands on the highlight fill
    QList<DayMark> markers;   // the marker row; empty: no row at all
};

// The days a month's grid shows: whole weeks from Monday, six rows.
struct GridDays {
    QDate first;
    QDate last;
};
GridDays gridOfMonth(const QDate& dayOfMonth);

// Whether an active reminder shown on the calendar falls on `day`. The rules "WEEKDAYS" and
// "MONTHLY_NTH" never mark the home calendar.
bool _hasReminderOnDate(const QDate& day, const QList<ReminderRecord>& reminders);

// The marker dots of `day`: one for a visible journal note, one for a visible task, one for a
// reminder.
QList<DayMark> markerDots(const QDate& day, const QHash<QString, QSet<int>>& datesWithEntries,
                         const QList<ReminderRecord>& reminders);

// The whole look of `day`'s cell: a selected day is filled with the highlight, otherwise the
// active type filter tints days that have entries of its type; today (unselected) gets an outline.
CalendarCellLook cellLook(const QDate& day, bool isToday, bool isSelected, TypeFilter typeFilter,
                          const QHash<QString, QSet<int>>& datesWithEntries,
                          const QList<ReminderRecord>& reminders);

} // namespace homecalendar
