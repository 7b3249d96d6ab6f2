#pragma once

#include "reminders/reminder_record.h"

#include <QDateTime>
#include <QTime>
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

    bool operator==(const AlarmRequest&) const = default;
};

// The base of a reminder's notification ids: the hash of its id text.
qint64 baseNotificationId(const ReminderRecord& record);

// The next twelve n-th `weekday`s of a month (n = 5: the last one) at `time`, one per month from
// the current one on, each strictly after now. Empty for an n outside 1 to 5, which names no day.
QList<QDateTime> nthWeekdayBatch(int n, int weekday, const QTime& time, const Clock& clock);
// The next twelve occurrences of day `day` of the month (0: the last day) at `time`. Days 1 to 31
// are clamped to the month and moved off a weekend to the Friday before, also into the previous
// month; the last day is never moved.
QList<QDateTime> monthDayBatch(int day, const QTime& time, const Clock& clock);

// The body of batch occurrence `occurrence` (1 to 12) whose twelfth occurrence is `last`.
QString batchBody(const QString& body, int occurrence, const QDateTime& last, bool nthWeekday);

// What switching the reminder on asks of the notification service, in order.
QList<AlarmRequest> switchOnRequests(const ReminderRecord& record, const Clock& clock);
// The ids switching it off cancels, in order; derived from its current rule and lists.
QList<qint64> switchOffIds(const ReminderRecord& record);

} // namespace reminders
