#pragma once

#include "reminders/reminder_record.h"
#include "reminders/wall_clock_zone.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

class Clock;

// The calendar rules of reminders: which days a rule falls on, when a reminder fires next and how
// its rule reads under the title.
namespace reminders {

enum class RuleKind { Once, Daily, Weekdays, Weekly, Monthly, MonthlyNth, Yearly, Other };

// The rule in upper case; a record without a rule counts as "Once".
QString ruleKindText(const ReminderRecord& record);
// The kind of a rule text, whatever its case; unknown texts (and "") are RuleKind::Other.
RuleKind ruleKindOf(QStringView rule);
// The kind of the record's rule; a record without one is a once-off reminder.
RuleKind ruleKindOf(const ReminderRecord& record);

// Whether the record's rule falls on `date`; only its year, month, day and weekday are used.
bool _matchesDate(const ReminderRecord& record, const QDate& date);

// The next moment after now at which the reminder fires; a once-off reminder gives its own moment
// even when past; 2100-01-01 00:00 when nothing falls within the next 730 days.
QDateTime _getNextOccurrence(const ReminderRecord& record, const Clock& clock);
// The same for the present moment `now` in the clock's zone `zone`, read once for a whole list:
// each reading of a clock's zone builds it anew.
QDateTime nextOccurrenceFrom(const ReminderRecord& record, const QDateTime& now,
                             const QTimeZone& zone);
// The same on `wallClock`; a whole list placed on occurrenceClock(now, zone) asks the zone once.
QDateTime nextOccurrenceFrom(const ReminderRecord& record, const QDateTime& now,
                             const WallClockZone& wallClock);
// The wall clock of `zone` with its offsets read once for every reading the next occurrences
// after `now` make, once-off reminders within three years of `now` included.
WallClockZone occurrenceClock(const QDateTime& now, const QTimeZone& zone);

// The first moment strictly after `after` at which the rule falls, read on the wall clock of
// `zone`; the days searched are those of the 730 from `after`'s date on. Invalid when none of them
// qualifies (and for a once-off reminder whose moment is not after `after`).
QDateTime occurrenceAfter(const ReminderRecord& record, const QDateTime& after,
                          const QTimeZone& zone);
QDateTime occurrenceAfter(const ReminderRecord& record, const QDateTime& after,
                          const WallClockZone& wallClock);

// One line that says the rule and the time of day, for example "Every Sun, Mon at 9:00 AM".
QString _formatRuleSubtitle(const ReminderRecord& record, const QLocale& locale = QLocale());

// "Last Day" for 0, else the number with its English suffix: 1st, 2nd, 3rd, 11th, 21st.
QString _getOrdinal(int n);

// The reminders screen's calendar: active reminders whose calendar flag is on and whose rule
// falls on the day. Without a stored flag, only the kinds that fall on few days are shown.
bool isMarkedOnDay(const ReminderRecord& record, const QDate& day);

// For each of the `count` days from `first` on, whether isMarkedOnDay holds for any of `records`:
// the calendar's tint of a run of days, with each record's rule read once for the whole run.
QList<bool> markedDays(const QList<ReminderRecord>& records, const QDate& first, int count);

// Sets the next occurrence of each of `records` as nextOccurrenceFrom(record, now, wallClock) does
// and orders them as sortByNextOccurrence does. The moments are compared as numbers, and each
// distinct moment is built once and shared by the records that fall on it.
void placeByNextOccurrence(QList<ReminderRecord>& records, const QDateTime& now,
                           const WallClockZone& wallClock);

// Orders `records` by their next occurrence as QDateTime orders moments (an invalid or absent
// one first), keeping the order of records whose moments are equal. Each moment is turned into a
// number once, not in every comparison.
void sortByNextOccurrence(QList<ReminderRecord>& records);

// The home calendar: like isMarkedOnDay, but the record's own "showOnCalendar" decides (absent
// counts as off) and the kinds "WEEKDAYS" and "MONTHLY_NTH" never mark a day.
bool _hasReminderOnDate(const QDate& day, const QList<ReminderRecord>& reminders);

// The first moment of 2100, where reminders that never fire sort last.
QDateTime farFutureMoment(const Clock& clock);

} // namespace reminders
