/*
 * Turns a completed repeating task into its next occurrence. The stored row is first read into a
 * plan with the new id, content, date and insert values; the plan is then written, and last a
 * notification is scheduled for it. Both entry points share this planning and announcing. One
 * inserts the new row alone and turns failures into console lines; the other also hides the
 * completed row in the same transaction and lets a failed write reach its caller. Planning ends
 * before any write, and announcing follows it, so no notification is scheduled for a row that was
 * not stored.
 */
#include "reminders/recurrence_engine.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "reminders/notification_ids.h"
#include "reminders/notification_service.h"
#include "store/app_database.h"
#include "store/c_query.h"
#include "store/sqlite_connection.h"
#include "store/encodings.h"
#include "store/entry_date.h"
#include "store/entry_type.h"
#include "store/recurrence_rule.h"
#include "store/wall_clock.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {

constexpr qint64 kDaySeconds = 86400;

// The column's value as text, `absent` standing for a missing value or SQL NULL.
QString textOf(const KeyedRow& row, const char* column, const QString& absent) {
    const SqlValue value = row.value(QLatin1String(column));
    return isNull(value) ? absent : sqlValueToText(value);
}

// Text that is not wholly an integer, or does not fit an int, gives `fallback`: an unreadable
// WEEKEND_BEHAVIOR counts as 0 and an unreadable ENTRY_TYPE as 1.
int parseIntOr(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// The stored local date-time on the wall clock of the local zone.
QDateTime parseEntryDate(const QString& stored, const Clock& clock) {
    const QTimeZone zone = clock.localZone();
    const QDateTime parsed = encodings::readEntryDate(stored, zone);
    // Thrown while planning, so nothing has been written yet; both entry points catch it and print
    // a console line.
    if (!parsed.isValid())
        throw std::invalid_argument("Invalid date format: " + stored.toStdString());
    // The conversion keeps the moment and changes only the zone it is expressed in, so the day and
    // hour read by the monthly step are local ones. Without a valid zone the parsed value is used
    // as it is.
    return zone.isValid() ? parsed.toTimeZone(zone) : parsed;
}

// `month` must be 1 to 12, since it indexes the table. Century years are leap only when divisible
// by 400: February has 29 days in 2000 but 28 in 2100.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The clamp comes before the weekend move, so the weekday tested is that of the day really
// reached. From 31 January 2026 the day is cut to 28 February, a Saturday: behaviour 1 gives
// Friday the 27th, 2 gives Monday 2 March, and any other value keeps the 28th. The move may
// therefore leave the month.
QDateTime nextMonthly(const QDateTime& date, int weekendBehaviour) {
    int month = date.date().month() + 1;
    int year = date.date().year();
    if (month > 12) {
        month = 1;
        year += 1;
    }
    const int day = std::min(date.date().day(), daysInMonth(year, month));
    QDate result(year, month, day);
    // Calendar days, not elapsed seconds: moving off a weekend across a daylight-saving change
    // must not change the task's time of day.
    const int weekday = result.dayOfWeek();
    if (weekendBehaviour == 1 && weekday == Qt::Saturday)
        result = result.addDays(-1);
    else if (weekendBehaviour == 1 && weekday == Qt::Sunday)
        result = result.addDays(-2);
    else if (weekendBehaviour == 2 && weekday == Qt::Saturday)
        result = result.addDays(2);
    else if (weekendBehaviour == 2 && weekday == Qt::Sunday)
        result = result.addDays(1);
    // Only hour and minute are carried over, so a task at 09:30:45 asks for 09:30:00.
    return wallclock::atSameClock(result, QTime(date.time().hour(), date.time().minute()), date);
}

} // namespace

QDateTime RecurrenceEngine::_calculateNextDate(const QDateTime& date, const QString& rule,
                                               int weekendBehaviour) {
    // DAILY and WEEKLY add 86400 and 604800 seconds to the moment, so the local hour can shift
    // across a daylight-saving change, unlike the monthly step, which rebuilds the moment from its
    // clock time.
    if (rule == QLatin1String("DAILY"))
        return date.addSecs(kDaySeconds);
    if (rule == QLatin1String("WEEKLY"))
        return date.addSecs(7 * kDaySeconds);
    if (rule == QLatin1String("MONTHLY"))
        return nextMonthly(date, weekendBehaviour);
    return date;
}

QString RecurrenceEngine::rewriteAlarmTags(const QString& content, const QDate& next) {
    // Only ASCII digits make a tag date.
    static const QRegularExpression tag(QStringLiteral("\\[Alarm: [0-9]{4}-[0-9]{2}-[0-9]{2}"));
    QString rewritten = content;
    // The match ends after the day, so the rest of the tag survives: "[Alarm: 2026-03-05 09:00]"
    // moved to 6 March becomes "[Alarm: 2026-03-06 09:00]".
    rewritten.replace(tag,
                      QStringLiteral("[Alarm: ") + next.toString(QStringLiteral("yyyy-MM-dd")));
    return rewritten;
}

namespace {

const QString kCrashLine = QStringLiteral("💀 RECURRENCE ENGINE CRASHED: ");

// The row of a task's next occurrence, worked out before anything is written.
struct NextOccurrence {
    QString id;
    QString content;
    QDateTime next;
    EntryType entryType;
    QList<SqlValue> insertValues;
};

const QString kInsertNextSql = QStringLiteral(
    "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, ISHIDDEN, "
    "ISDIRTY, UPDATEDAT, RECURRENCE_RULE, WEEKEND_BEHAVIOR) VALUES (?, ?, ?, ?, 0, 1, ?, ?, ?)");

// The same statement as the journal's hide of an entry.
const QString kHideSql = QStringLiteral(
    "UPDATE JOURNAL_ENTRIES SET ISHIDDEN = 1, UPDATEDAT = ?, ISDIRTY = 1 WHERE ENTRYID = ?");

// Nothing when the task does not repeat; throws when it has no next date.
std::optional<NextOccurrence> planNextOccurrence(const KeyedRow& task, const Clock& clock) {
    const QString rule = textOf(task, "RECURRENCE_RULE", QStringLiteral("NONE"));
    // Tested before the date is read, so a task without a repeating rule never fails over its
    // date.
    if (!encodings::isRepeatingRule(rule))
        return std::nullopt;
    const int weekendBehaviour =
        parseIntOr(textOf(task, "WEEKEND_BEHAVIOR", QStringLiteral("0")), 0);
    const QDateTime start = parseEntryDate(textOf(task, "ENTRYDATE", QString()), clock);
    const QDateTime next = RecurrenceEngine::_calculateNextDate(start, rule, weekendBehaviour);
    if (!next.isValid()) // never a row without a date
        throw std::invalid_argument("No next date after " +
                                    start.toString(Qt::ISODate).toStdString());
    NextOccurrence planned;
    planned.id = encodings::newRowId(clock);
    planned.entryType =
        entryTypeFromStored(parseIntOr(textOf(task, "ENTRY_TYPE", QStringLiteral("1")), 1));
    planned.content =
        RecurrenceEngine::rewriteAlarmTags(textOf(task, "ENTRYCONTENT", QString()), next.date());
    planned.next = next;
    // Seven values in the order of the placeholders in kInsertNextSql; the hidden and dirty flags
    // are literals there. A column added to the statement needs its value at the same position
    // here.
    planned.insertValues << planned.id << planned.content << encodings::localTimestampSpace(next)
                         << QString::number(storedEntryType(planned.entryType))
                         << encodings::localTimestampSpace(clock.now()) << rule
                         << QString::number(weekendBehaviour);
    return planned;
}

// Schedules the notification of a next occurrence that has been written.
QCoro::Task<> announce(NextOccurrence planned, RecurrenceServices services) {
    const QString title = planned.entryType == EntryType::Task ? QStringLiteral("Task Reminder")
                                                               : QStringLiteral("Diary Reminder");
    auto schedule = services.notifications.scheduleReminder(
        planned.content, reminders::notificationIdHash(planned.id), planned.id,
        planned.next.date(), planned.next.time(), title);
    co_await schedule;
    console::printLine(QStringLiteral("🔁 INFINITE LOOP TRIGGERED: Next occurrence scheduled for ") +
                       planned.next.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}

} // namespace

QCoro::Task<> RecurrenceEngine::processCompletedTask(KeyedRow task, RecurrenceServices services) {
    try {
        const std::optional<NextOccurrence> planned = planNextOccurrence(task, services.clock);
        if (!planned)
            co_return;
        // A failed insert jumps past the announcement, while a failed announcement leaves the
        // inserted row in place.
        auto insert = services.cQ.execSql(kInsertNextSql, planned->insertValues);
        co_await insert;
        auto announcing = announce(*planned, services);
        co_await announcing;
    } catch (const std::exception& error) {
        console::printLine(kCrashLine + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> RecurrenceEngine::completeAndHide(QString completedId, KeyedRow task,
                                                RecurrenceServices services) {
    std::optional<NextOccurrence> planned;
    // Only planning is guarded here. The write below stays outside any handler, so its failure
    // reaches the caller instead of passing for a completed task.
    try {
        planned = planNextOccurrence(task, services.clock);
    } catch (const std::exception& error) {
        // Without a next date the task is still hidden, as it would be without a rule.
        console::printLine(kCrashLine + QString::fromUtf8(error.what()));
    }
    const QList<SqlValue> hideValues{encodings::localTimestampT(services.clock.now()),
                                     completedId.trimmed()};
    // The plan and the values are captured by copy, so the job carries its own data. An exception
    // from either statement leaves before the commit.
    auto written = services.cQ.database().run([planned, hideValues](SqliteConnection& c) {
        Transaction transaction(c);
        if (planned)
            c.exec(kInsertNextSql, planned->insertValues);
        c.exec(kHideSql, hideValues);
        transaction.commit();
    });
    co_await written;
    if (!planned)
        co_return;
    // The rows are already committed, so a failed notification is only logged; passing it on would
    // make a finished completion look failed.
    try {
        auto announcing = announce(*planned, services);
        co_await announcing;
    } catch (const std::exception& error) {
        console::printLine(kCrashLine + QString::fromUtf8(error.what()));
    }
}
