#pragma once

#include "reminders/reminder_record.h"

#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <optional>

class Clock;

// The notifications a reminder needs while it is switched on. The notification service schedules
// single moments only, so a monthly reminder becomes a batch of its next twelve occurrences, the
// last of which says that the batch has run out.
namespace reminders {

inline constexpr int kBatchSize = 12;

// One request to the notification service's scheduleRepeatingAlarm.
struct AlarmRequest {
    QString body;
    qint64 id = 0;
    QString rule;
    QTime time;
    QString title;
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    // The weekday of one alarm of a weekly reminder.
    std::optional<int> weekday;

    bool operator==(const AlarmRequest&) const = default;
};

// Whether the request is for an alarm that comes back by its own rule ("DAILY", "WEEKLY",
// "WEEKDAYS", "YEARLY", one day of a "MONTHLY" reminder) rather than once.
bool repeats(const AlarmRequest& request);
// The first moment after `after` at which a repeating request falls on the wall clock of `zone`;
// invalid when it falls on no day of the next two years.
QDateTime nextRepeatAfter(const AlarmRequest& request, const QDateTime& after,
                          const QTimeZone& zone);

// The base of a reminder's notification ids: the hash of its id text.
qint64 baseNotificationId(const ReminderRecord& record);

// The next twelve n-th `weekday`s of a month (n = 5: the last one) at `time`, one per month from
// the current one on, each strictly after now. Empty for an n outside 1 to 5, which names no day.
QList<QDateTime> nthWeekdayBatch(int n, int weekday, const QTime& time, const Clock& clock);
// The next twelve occurrences of day `day` of the month (0: the last day) at `time`. Days 1 to 31
// are clamped to the month and moved off a weekend to the Friday before, also into the previous
// month; the last day is never moved.
QList<QDateTime> monthDayBatch(int day, const QTime& time, const Clock& clock);

// The day of the month whose 1st is `firstOfMonth` on which a batch for day `day` falls: 0 is the
// last day; other days are clamped to the month and a weekend day moves back to the Friday
// before, which may lie in the previous month.
QDate batchDayOfMonth(const QDate& firstOfMonth, int day);

// The body of batch occurrence `occurrence` (1 to 12) whose twelfth occurrence is `last`.
QString batchBody(const QString& body, int occurrence, const QDateTime& last, bool nthWeekday);

// What switching the reminder on asks of the notification service, in order.
QList<AlarmRequest> switchOnRequests(const ReminderRecord& record, const Clock& clock);
// The ids switching it off cancels, in order; derived from its current rule and lists.
QList<qint64> switchOffIds(const ReminderRecord& record);

} // namespace reminders
