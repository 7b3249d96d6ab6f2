/*
 * Works out which notifications a reminder needs and under which ids. Switching on maps the rule
 * to requests: repeating kinds give one request per listed day, while n-th weekdays, last days and
 * weekend-shifted days are expanded into up to twelve dated single moments. Switching off does not
 * look at what was armed; it rebuilds the ids from the same record, so both sides must keep the
 * same id arithmetic. For a repeating request, the moment after each firing is computed from that
 * request alone.
 */
#include "reminders/reminder_batches.h"

#include "reminders/local_time.h"
#include "reminders/notification_ids.h"
#include "reminders/reminder_rules.h"

#include <array>

namespace reminders {

namespace {

// A batch looks at most this many months ahead; only the current month can be skipped.
constexpr int kMonthsSearched = kBatchSize + 2;

// Weekdays run from 1 (Monday) to 7 (Sunday). The second modulo is needed because % keeps the
// sign: from Sunday 1 February 2026 to a Tuesday, (2 - 7) % 7 is -5, which becomes 2 and gives 3
// February. The third Tuesday is then the 17th, and n = 5 walks on to the last, the 24th.
QDate nthWeekdayOfMonth(const QDate& first, int n, int weekday) {
    QDate date = first.addDays(((weekday - first.dayOfWeek()) % 7 + 7) % 7);
    if (n == 5) {
        while (date.addDays(7).month() == first.month())
            date = date.addDays(7);
        return date;
    }
    date = date.addDays((n - 1) * 7);
    if (date.month() != first.month())
        date = date.addDays(-7);
    return date;
}

// Day steps are calendar days, so a daylight-saving change never moves an occurrence's date or
// its time of day.
QList<QDateTime> batch(const QTime& time, const Clock& clock,
                       const std::function<QDate(const QDate& firstOfMonth)>& dayIn) {
    const QDateTime now = clock.now();
    const QDate firstOfThisMonth(now.date().year(), now.date().month(), 1);
    QList<QDateTime> moments;
    // Passed months take no place in the batch. A weekend move can make two of them pass: day 1 of
    // February 2026 is a Sunday and falls on 30 January, so on 31 January offsets 0 and 1 are both
    // skipped, and the fourteen months searched still yield twelve moments.
    for (int offset = 0; offset < kMonthsSearched && moments.size() < kBatchSize; ++offset) {
        const QDateTime moment =
            localMoment(dayIn(firstOfThisMonth.addMonths(offset)), time, clock);
        if (moment > now)
            moments.append(moment);
    }
    return moments;
}

// Only an absent list falls back to the single weekday, then to Monday. An empty list stays empty
// and gives no alarms, whereas monthlyEntries replaces an empty list with the single day.
QList<int> listedWeekdays(const ReminderRecord& record) {
    if (record.weekdays)
        return *record.weekdays;
    return {record.weekday.value_or(1)};
}

QList<int> monthlyEntries(const ReminderRecord& record) {
    if (record.weekdays && !record.weekdays->isEmpty())
        return *record.weekdays;
    return {record.day.value_or(1)};
}

QTime timeOf(const ReminderRecord& record) {
    return QTime(record.hour.value_or(0), record.minute.value_or(0));
}

void appendBatch(QList<AlarmRequest>& requests, const ReminderRecord& record,
                 const QList<QDateTime>& moments, qint64 firstId, bool nthWeekday) {
    for (qsizetype k = 0; k < moments.size(); ++k) {
        const QDate date = moments[k].date();
        AlarmRequest request;
        request.body = batchBody(record.body.value_or(QString()), static_cast<int>(k + 1),
                                 moments.last(), nthWeekday);
        // A batch takes consecutive ids, `firstId` to `firstId` + 11 when full, the range
        // switchOffIds cancels.
        request.id = firstId + k;
        request.rule = QStringLiteral("ONCE");
        request.time = timeOf(record);
        request.title = record.title;
        request.year = date.year();
        request.month = date.month();
        request.day = date.day();
        requests.append(std::move(request));
    }
}

} // namespace

qint64 baseNotificationId(const ReminderRecord& record) {
    return std::abs(notificationIdHash(record.id));
}

QList<QDateTime> nthWeekdayBatch(int n, int weekday, const QTime& time, const Clock& clock) {
    if (n < 1 || n > 5)
        return {};
    return batch(time, clock,
                 [n, weekday](const QDate& first) { return nthWeekdayOfMonth(first, n, weekday); });
}

QList<QDateTime> monthDayBatch(int day, const QTime& time, const Clock& clock) {
    return batch(time, clock, [day](const QDate& first) { return batchDayOfMonth(first, day); });
}

// Day 31 in February 2026 is clamped to Saturday the 28th and moved to Friday the 27th. Day 0
// returns before the weekend test.
QDate batchDayOfMonth(const QDate& first, int day) {
    if (day == 0)
        return QDate(first.year(), first.month(), first.daysInMonth());
    QDate date(first.year(), first.month(), std::min(day, first.daysInMonth()));
    if (date.dayOfWeek() == Qt::Saturday)
        return date.addDays(-1);
    if (date.dayOfWeek() == Qt::Sunday)
        return date.addDays(-2);
    return date;
}

QString batchBody(const QString& body, int occurrence, const QDateTime& last, bool nthWeekday) {
    static const std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QString note;
    // Occurrences 1 to 11 name the month of the last one, such as "(Batch expires Jan 2027)"; the
    // twelfth carries the final notice instead.
    if (occurrence < kBatchSize)
        note = QStringLiteral("(Batch expires %1 %2)")
                   .arg(QString::fromLatin1(months[last.date().month() - 1]))
                   .arg(last.date().year());
    else if (nthWeekday)
        note = QStringLiteral("⚠️ FINAL REMINDER! Batch expired. Open app to renew.");
    else
        note = QStringLiteral("⚠️ FINAL REMINDER! Batch expired.");
    return body.isEmpty() ? note : body + QStringLiteral("\n\n") + note;
}

// Id offsets from the base keep the alarms of one reminder apart: 1 to 7 for weekdays, 1000 to
// 1011 for an n-th weekday, 3000 + day for a repeating month day, and 1000 + day * 100 onwards for
// a batch, so day 5 takes 1500 to 1511. Without the weekend shift only day 0 is a batch, so its
// 1000 to 1011 cannot meet the 3001 to 3031 of the other days.
QList<AlarmRequest> switchOnRequests(const ReminderRecord& record, const Clock& clock) {
    const QString kind = ruleKindText(record);
    const qint64 base = baseNotificationId(record);
    const QString body = record.body.value_or(QString());
    const QTime time = timeOf(record);
    QList<AlarmRequest> requests;
    switch (ruleKindOf(QStringView(kind))) {
    case RuleKind::Weekly:
    case RuleKind::Weekdays:
        for (int weekday : listedWeekdays(record))
            requests.append({body, base + weekday, kind, time, record.title, {}, {}, {}, weekday});
        break;
    case RuleKind::MonthlyNth: {
        // For this kind `day` holds n, and only the first listed weekday counts.
        const int weekday =
            record.weekdays && !record.weekdays->isEmpty() ? record.weekdays->first() : 1;
        appendBatch(requests, record, nthWeekdayBatch(record.day.value_or(1), weekday, time, clock),
                    base + 1000, true);
        break;
    }
    case RuleKind::Monthly: {
        const bool shift = record.shiftToFriday.value_or(false);
        for (int day : monthlyEntries(record)) {
            if (day != 0 && !shift)
                requests.append(
                    {body, base + day + 3000, kind, time, record.title, {}, {}, day, {}});
            else
                appendBatch(requests, record, monthDayBatch(day, time, clock),
                            base + day * 100 + 1000, false);
        }
        break;
    }
    default:
        requests.append(
            {body, base, kind, time, record.title, record.year, record.month, record.day, {}});
        break;
    }
    return requests;
}

// Batch moments carry the rule "ONCE" and so land in the default branch, whatever the reminder's
// own rule is.
bool repeats(const AlarmRequest& request) {
    switch (ruleKindOf(QStringView(request.rule))) {
    case RuleKind::Daily:
    case RuleKind::Weekly:
    case RuleKind::Weekdays:
    case RuleKind::Yearly:
    case RuleKind::Monthly:
        return true;
    default:
        return false;
    }
}

QDateTime nextRepeatAfter(const AlarmRequest& request, const QDateTime& after,
                          const QTimeZone& zone) {
    // The request's share of the reminder's rule, as a rule of its own.
    ReminderRecord share;
    share.rule = request.rule;
    share.hour = request.time.hour();
    share.minute = request.time.minute();
    share.month = request.month;
    share.day = request.day;
    // One weekday per share: with Monday and Wednesday listed, the Monday alarm must go on to the
    // next Monday, not to Wednesday, which has its own alarm.
    share.weekdays = request.weekday ? QList<int>{*request.weekday} : QList<int>{};
    // Shifted days are armed as single moments, so a repeating month day is one without the shift.
    share.shiftToFriday = false;
    return occurrenceAfter(share, after, zone);
}

QList<qint64> switchOffIds(const ReminderRecord& record) {
    const qint64 base = baseNotificationId(record);
    // The base id is included for every kind, also those that arm only offsets from it. Batches
    // cancel all twelve ids, however many have already fired.
    QList<qint64> ids = {base};
    const auto addBatch = [&ids](qint64 first) {
        for (int k = 0; k < kBatchSize; ++k)
            ids.append(first + k);
    };
    switch (ruleKindOf(QStringView(ruleKindText(record)))) {
    case RuleKind::Weekly:
    case RuleKind::Weekdays:
        for (int weekday : listedWeekdays(record))
            ids.append(base + weekday);
        break;
    case RuleKind::MonthlyNth:
        addBatch(base + 1000);
        break;
    case RuleKind::Monthly: {
        const bool shift = record.shiftToFriday.value_or(false);
        for (int day : monthlyEntries(record)) {
            if (day != 0 && !shift)
                ids.append(base + day + 3000);
            else
                addBatch(base + day * 100 + 1000);
        }
        break;
    }
    default:
        break;
    }
    return ids;
}

} // namespace reminders
