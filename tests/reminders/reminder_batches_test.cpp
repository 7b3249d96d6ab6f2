/*
 * Checks how a reminder becomes concrete alarm requests. Batch functions take a day rule, a time
 * and a clock and give the coming occurrences; switchOnRequests turns a record into requests whose
 * ids are offsets from a base id, and switchOffIds must name the same ids again so that they can
 * be cancelled. The numbering is therefore a contract between the two: an offset changed on one
 * side only would leave alarms that switching off misses. A settable clock in Berlin time makes
 * the results repeatable.
 */
#include "reminders/reminder_batches.h"
#include "support/settable_clock.h"

#include <gtest/gtest.h>

using namespace reminders;

namespace {

QDateTime berlin(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Europe/Berlin"));
}

// The trailing t adds the zone abbreviation, so a moment with the right wall time but on the wrong
// side of a summer time change does not compare equal.
QStringList dates(const QList<QDateTime>& moments) {
    QStringList texts;
    for (const QDateTime& moment : moments)
        texts.append(moment.toString("yyyy-MM-dd HH:mm t"));
    return texts;
}

struct BatchCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    QDateTime now;
    // Held as a function because the clock it needs is created inside the test.
    std::function<QList<QDateTime>(const Clock&)> batch;
    QStringList expected;
};

class Batches : public testing::TestWithParam<BatchCase> {};

TEST_P(Batches, holdTheNextTwelveOccurrences) {
    const BatchCase& c = GetParam();
    SettableClock clock(c.now, "Europe/Berlin");
    EXPECT_EQ(dates(c.batch(clock)), c.expected);
}

// Built through berlin() so that the zone text follows each date: winter time for 2026-03-27,
// summer time for 2026-04-24.
QStringList nine(const QStringList& days) {
    QStringList texts;
    for (const QString& day : days) {
        const QDate date = QDate::fromString(day, Qt::ISODate);
        texts.append(
            berlin(date.year(), date.month(), date.day(), 9, 0).toString("yyyy-MM-dd HH:mm t"));
    }
    return texts;
}

// An occurrence must lie after the clock: at 09:00 on 28 February that month's last day no longer
// counts, and the list starts with 31 March. A fifth weekday means the last one, so November 2025,
// with four Fridays, gives the 28th. Day 0, the last of the month, may fall on a weekend, as
// Saturday 31 May does, whereas days 1 and 31 move back to Friday: Saturday 1 March becomes 28
// February, and 31 May becomes 30 May.
INSTANTIATE_TEST_SUITE_P(
    Reminders, Batches,
    testing::Values(
        BatchCase{"lastFridaySkipsTheOccurrenceJustPassed", berlin(2025, 10, 31, 10, 0),
                  [](const Clock& c) { return nthWeekdayBatch(5, 5, QTime(9, 0), c); },
                  nine({"2025-11-28", "2025-12-26", "2026-01-30", "2026-02-27", "2026-03-27",
                        "2026-04-24", "2026-05-29", "2026-06-26", "2026-07-31", "2026-08-28",
                        "2026-09-25", "2026-10-30"})},
        BatchCase{"secondMondayStartsThisMonthWhenStillAhead", berlin(2025, 10, 1, 10, 0),
                  [](const Clock& c) { return nthWeekdayBatch(2, 1, QTime(9, 0), c).mid(0, 3); },
                  nine({"2025-10-13", "2025-11-10", "2025-12-08"})},
        BatchCase{"nthOutsideOneToFiveHasNoOccurrences",
                  berlin(2025, 10, 1, 10, 0),
                  [](const Clock& c) { return nthWeekdayBatch(0, 1, QTime(9, 0), c); },
                  {}},
        BatchCase{"lastDaysOfTheMonthAcrossTheSpringChange", berlin(2025, 2, 28, 9, 0),
                  [](const Clock& c) { return monthDayBatch(0, QTime(9, 0), c).mid(0, 3); },
                  nine({"2025-03-31", "2025-04-30", "2025-05-31"})},
        BatchCase{"firstOnAWeekendMovesToThePreviousMonthsFriday", berlin(2025, 2, 20, 9, 0),
                  [](const Clock& c) { return monthDayBatch(1, QTime(9, 0), c).mid(0, 3); },
                  nine({"2025-02-28", "2025-04-01", "2025-05-01"})},
        BatchCase{"thirtyFirstClampsThenLeavesTheWeekend", berlin(2025, 4, 1, 9, 0),
                  [](const Clock& c) { return monthDayBatch(31, QTime(9, 0), c).mid(0, 3); },
                  nine({"2025-04-30", "2025-05-30", "2025-06-30"})}),
    [](const testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

// The second argument is the place in a batch of twelve: 1 and 11 carry the expiry month, taken
// from the last occurrence, and 12 carries the final notice. An empty body also drops the blank
// line before the note. The last argument adds the request to open the app, which the MONTHLY_NTH
// batch uses.
TEST(BatchBody, notesTheLastMonthAndEndsWithTheFinalReminder) {
    const QDateTime last = berlin(2027, 3, 5, 9, 0);
    EXPECT_EQ(batchBody("Rent", 1, last, false), "Rent\n\n(Batch expires Mar 2027)");
    EXPECT_EQ(batchBody("", 11, last, false), "(Batch expires Mar 2027)");
    EXPECT_EQ(batchBody("Rent", 12, last, false), "Rent\n\n⚠️ FINAL REMINDER! Batch expired.");
    EXPECT_EQ(batchBody("", 12, last, true),
              "⚠️ FINAL REMINDER! Batch expired. Open app to renew.");
}

ReminderRecord reminder(const QString& rule, QList<int> weekdays, bool shift = false) {
    ReminderRecord record;
    // The same id in each record gives them one shared base id, so a test can compute it once for
    // all its records.
    record.id = "1741600000000000";
    record.title = "Rent";
    record.body = "";
    record.hour = 9;
    record.minute = 0;
    record.rule = rule;
    record.weekdays = std::move(weekdays);
    record.shiftToFriday = shift;
    return record;
}

// Keeps the order of the requests, so comparing the lists checks order as well as content.
QList<qint64> idsOf(const QList<AlarmRequest>& requests) {
    QList<qint64> ids;
    for (const AlarmRequest& request : requests)
        ids.append(request.id);
    return ids;
}

QList<qint64> range(qint64 first, int count) {
    QList<qint64> ids;
    for (int k = 0; k < count; ++k)
        ids.append(first + k);
    return ids;
}

TEST(SwitchOn, monthlyWithoutTheWeekendRuleBatchesOnlyTheLastDay) {
    SettableClock clock(berlin(2025, 10, 31, 10, 0), "Europe/Berlin");
    const ReminderRecord record = reminder("MONTHLY", {0, 15});
    const qint64 base = baseNotificationId(record);
    const QList<AlarmRequest> requests = switchOnRequests(record, clock);

    // Day 0 gets twelve one-off alarms at base + 1000 to base + 1011, followed by a single
    // repeating request for day 15 at base + 3015, thirteen in all.
    ASSERT_EQ(requests.size(), 13);
    EXPECT_EQ(idsOf(requests).mid(0, 12), range(base + 1000, 12));
    EXPECT_EQ(requests.first().rule, "ONCE");
    EXPECT_EQ(requests.first().day, 30); // 31 October 09:00 has passed
    EXPECT_EQ(requests.first().month, 11);
    // Twelve month ends starting with November 2025 run to October 2026, the month named in the
    // note.
    EXPECT_EQ(requests.first().body, "(Batch expires Oct 2026)");
    EXPECT_EQ(requests[11].body, "⚠️ FINAL REMINDER! Batch expired.");
    // Day 15 is asked for under its own rule, armed for its next occurrence each time.
    EXPECT_EQ(requests.last(), (AlarmRequest{"", base + 15 + 3000, "MONTHLY", QTime(9, 0), "Rent",
                                             std::nullopt, std::nullopt, 15, std::nullopt}));
    EXPECT_TRUE(repeats(requests.last()));
    EXPECT_FALSE(repeats(requests.first()));
}

TEST(SwitchOn, eachKindUsesItsOwnIds) {
    SettableClock clock(berlin(2025, 10, 31, 10, 0), "Europe/Berlin");
    ReminderRecord nth = reminder("MONTHLY_NTH", {5});
    nth.day = 5;
    ReminderRecord once = reminder("once", {});
    once.year = 2026;
    once.month = 1;
    once.day = 2;
    const qint64 base = baseNotificationId(nth);
    // Weekday alarms use the base plus the weekday number. With the Friday shift, each day of the
    // month has its own batch from base + 1000 + day * 100: day 1 starts at base + 1100 and day 15
    // at base + 2500. A batch takes twelve ids, so the step of 100 keeps neighbouring days apart.
    const QList<QPair<ReminderRecord, QList<qint64>>> cases = {
        {reminder("WEEKLY", {1, 3}), {base + 1, base + 3}},
        {reminder("WEEKDAYS", {1, 2, 3, 4, 5}), range(base + 1, 5)},
        {nth, range(base + 1000, 12)},
        {reminder("MONTHLY", {1, 15}, true), range(base + 1100, 12) + range(base + 2500, 12)},
        {once, {base}},
        {reminder("DAILY", {}), {base}},
    };
    for (const auto& [record, ids] : cases) {
        EXPECT_EQ(idsOf(switchOnRequests(record, clock)), ids) << record.rule->toStdString();
        // Switching off always cancels the base id first; the kinds with one id use only it.
        const QList<qint64> off = ids == QList<qint64>({base}) ? ids : QList<qint64>({base}) + ids;
        // switchOffIds gets no clock, so the ids must follow from the record alone and cannot
        // depend on when it was switched on.
        EXPECT_EQ(switchOffIds(record), off) << record.rule->toStdString();
    }
    const AlarmRequest onceRequest = switchOnRequests(once, clock).first();
    // The record holds the rule as "once" in lower case; the request carries it in upper case.
    EXPECT_EQ(onceRequest.rule, "ONCE");
    EXPECT_EQ(onceRequest.year, 2026);
    EXPECT_EQ(switchOnRequests(nth, clock).last().body,
              "⚠️ FINAL REMINDER! Batch expired. Open app to renew.");
}

TEST(BaseNotificationId, isStableNonNegativeAndFitsThirtyOneBits) {
    ReminderRecord record = reminder("ONCE", {});
    const qint64 base = baseNotificationId(record);
    EXPECT_EQ(baseNotificationId(record), base);
    // The ids range from empty to non-ASCII text, and the third is a number far above 2^31, so it
    // could not serve as the notification id itself.
    for (const char* id : {"", "1", "1741600000000000", "ÿ-server-id-∞"}) {
        record.id = id;
        const qint64 hashed = baseNotificationId(record);
        EXPECT_GE(hashed, 0);
        EXPECT_LT(hashed, qint64(1) << 31);
    }
}

} // namespace
