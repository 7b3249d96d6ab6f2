/*
 * Works out which days a month grid covers and how a day's cell looks, as plain data without
 * painting. Entry types are looked up by day key and reminders are matched by the reminder rules.
 * The cell look combines selection, today and the type filter, then adds the marker dots, which
 * don't depend on those three.
 */
#include "home/home_calendar_marks.h"

#include "reminders/reminder_rules.h"
#include "store/encodings.h"

namespace homecalendar {

namespace {

// A day without entries yields an empty set, so callers need no check of their own.
QSet<int> typesOn(const QDate& day, const QHash<QString, QSet<int>>& datesWithEntries) {
    return datesWithEntries.value(encodings::dayKey(day));
}

} // namespace

GridDays gridOfMonth(const QDate& dayOfMonth) {
    const QDate firstOfMonth(dayOfMonth.year(), dayOfMonth.month(), 1);
    // Weekdays count from Monday as 1: a month starting on a Thursday (4) goes back 3 days, and
    // one starting on a Monday stays put. The last day is 41 days after the first.
    const QDate first = firstOfMonth.addDays(1 - firstOfMonth.dayOfWeek());
    return {first, first.addDays(6 * 7 - 1)};
}

bool _hasReminderOnDate(const QDate& day, const QList<ReminderRecord>& reminders) {
    return reminders::_hasReminderOnDate(day, reminders);
}

QList<DayMark> markerDots(const QDate& day, const QHash<QString, QSet<int>>& datesWithEntries,
                         const QList<ReminderRecord>& reminders) {
    const QSet<int> types = typesOn(day, datesWithEntries);
    QList<DayMark> dots;
    if (types.contains(storedEntryType(EntryType::Journal)))
        dots.append(DayMark::Journal);
    if (types.contains(storedEntryType(EntryType::Task)))
        dots.append(DayMark::Task);
    if (_hasReminderOnDate(day, reminders))
        dots.append(DayMark::Reminder);
    return dots;
}

CalendarCellLook cellLook(const QDate& day, bool isToday, bool isSelected, TypeFilter typeFilter,
                          const QHash<QString, QSet<int>>& datesWithEntries,
                          const QList<ReminderRecord>& reminders) {
    const QSet<int> types = typesOn(day, datesWithEntries);
    const std::optional<EntryType> filtered = entryTypeOf(typeFilter);
    CalendarCellLook look;
    // Selection is tested first, so it hides a filter's tint on the same day.
    if (isSelected)
        look.fill = DayFill::Selected;
    else if (filtered == EntryType::Journal && types.contains(storedEntryType(*filtered)))
        look.fill = DayFill::JournalTint;
    else if (filtered == EntryType::Task && types.contains(storedEntryType(*filtered)))
        look.fill = DayFill::TaskTint;
    // When today is also selected it loses the outline but stays bold.
    look.outlined = isToday && !isSelected;
    look.bold = isToday || isSelected;
    look.onHighlight = isSelected;
    look.markers = markerDots(day, datesWithEntries, reminders);
    return look;
}

} // namespace homecalendar
