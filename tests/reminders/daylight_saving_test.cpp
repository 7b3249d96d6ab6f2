/*
 * Checks that reminders set for a time that a clock change skips or repeats land on the moment
 * which ClockChangeDay accepts as resolved. Each test runs once per entry of kClockChangeDays,
 * with the clock at noon on the day before. The same change day and time go through the separate
 * paths that compute moments: the next occurrence, the list on the reminders screen, the batches
 * of alarms, the timers of the notification service and the repeat of a monthly task. All of them
 * are held to the same isResolved check, so the paths cannot drift apart unnoticed.
 */
#include "reminders/notification_service.h"
#include "reminders/recurrence_engine.h"
#include "reminders/reminder_batches.h"
#include "reminders/reminder_rules.h"
#include "support/daylight_saving_days.h"
#include "support/notifier_doubles.h"
#include "support/run_task.h"
#include "support/settable_clock.h"

#include <QTest>
#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

// Every reminder rule, set to fall on the change day at its troublesome time; the clock stands at
// noon the day before, in the change day's zone.
class RemindersOnChangeDays : public testing::TestWithParam<ClockChangeDay> {
protected:
    // Must stay above clock, since members are initialised in the order of their declaration and
    // the clock is built from this day and zone.
    const ClockChangeDay& change = GetParam();
    SettableClock clock{QDateTime(change.day.addDays(-1), QTime(12, 0), change.timeZone()),
                        change.zone};

    ReminderRecord record(const char* rule) const {
        ReminderRecord r;
        r.id = QStringLiteral("42");
        r.title = QStringLiteral("Water the plants");
        r.rule = QString::fromLatin1(rule);
        r.hour = change.asked.hour();
        r.minute = change.asked.minute();
        r.showOnCalendar = true;
        return r;
    }
    // Which occurrence of its weekday the change day is within its month. Days 1 to 7 give 1 and 8
    // to 14 give 2; the 30th gives (30 - 1) / 7 + 1 = 5.
    int nthOfMonth() const { return (change.day.day() - 1) / 7 + 1; }
};

// Each rule keeps its day in different fields: WEEKLY in weekday, WEEKDAYS in the weekdays list,
// MONTHLY in day, MONTHLY_NTH in day as a count plus the list, YEARLY and ONCE in the date parts.
// The fields are filled so that each rule falls on the change day.
TEST_P(RemindersOnChangeDays, everyRuleFiresNextAtTheResolvedMoment) {
    QList<ReminderRecord> records;
    records << record("DAILY");
    ReminderRecord weekly = record("WEEKLY");
    weekly.weekday = change.day.dayOfWeek();
    records << weekly;
    ReminderRecord weekdays = record("WEEKDAYS");
    weekdays.weekdays = QList<int>{change.day.dayOfWeek()};
    records << weekdays;
    ReminderRecord monthly = record("MONTHLY");
    monthly.day = change.day.day();
    records << monthly;
    ReminderRecord nth = record("MONTHLY_NTH");
    nth.day = nthOfMonth();
    nth.weekdays = QList<int>{change.day.dayOfWeek()};
    records << nth;
    ReminderRecord yearly = record("YEARLY");
    yearly.month = change.day.month();
    yearly.day = change.day.day();
    records << yearly;
    ReminderRecord once = record("ONCE");
    once.year = change.day.year();
    once.month = change.day.month();
    once.day = change.day.day();
    records << once;

    // The screen places a whole list on a clock that read the zone's offsets once.
    const QDateTime now = clock.now();
    const reminders::WallClockZone wallClock = reminders::occurrenceClock(now, clock.localZone());
    // If the change day lay outside the range the clock was read for, the listed moments below
    // would not test its offsets, so the test stops here.
    ASSERT_TRUE(wallClock.covers(change.day));
    for (const ReminderRecord& r : records) {
        const QDateTime next = reminders::_getNextOccurrence(r, clock);
        EXPECT_TRUE(change.isResolved(next))
            << r.rule->toStdString() << " gave " << next.toString(Qt::ISODate).toStdString();
        const QDateTime listed = reminders::nextOccurrenceFrom(r, now, wallClock);
        EXPECT_TRUE(change.isResolved(listed))
            << r.rule->toStdString() << " listed at " << listed.toString(Qt::ISODate).toStdString();
    }
    // The calendars mark the day itself.
    EXPECT_TRUE(reminders::_hasReminderOnDate(change.day, {once, monthly, yearly}));
    // The nth-weekday record is asked of the reminders screen alone, because the home calendar
    // rule leaves that kind unmarked.
    EXPECT_TRUE(reminders::isMarkedOnDay(nth, change.day));
}

TEST_P(RemindersOnChangeDays, batchesIncludeTheChangeDayAtTheResolvedMoment) {
    const QList<QDateTime> nth =
        reminders::nthWeekdayBatch(nthOfMonth(), change.day.dayOfWeek(), change.asked, clock);
    // An assertion that ends the test, because first() on an empty list is undefined.
    ASSERT_EQ(nth.size(), reminders::kBatchSize);
    EXPECT_TRUE(change.isResolved(nth.first())) << nth.first().toString(Qt::ISODate).toStdString();

    ReminderRecord r = record("MONTHLY_NTH");
    r.day = nthOfMonth();
    r.weekdays = QList<int>{change.day.dayOfWeek()};
    // Switching the reminder on goes from the stored record to alarm requests, which carry a day
    // and a month. The first one must name the change day itself and not the nth weekday of a
    // later month.
    const QList<reminders::AlarmRequest> requests = reminders::switchOnRequests(r, clock);
    ASSERT_EQ(requests.size(), reminders::kBatchSize);
    EXPECT_EQ(requests.first().day, change.day.day());
    EXPECT_EQ(requests.first().month, change.day.month());
}

TEST_P(RemindersOnChangeDays, theNotificationServiceArmsBothKindsOfRequestAtTheResolvedMoment) {
    RecordingNotifier notifier;
    RecordingTray tray;
    NotificationService notifications(notifier, tray, clock);
    // Short steps make the waiting timers look at the settable clock again every few milliseconds.
    // With one long step, moving the clock by hand further down would not be noticed in time.
    notifications.setLongestTimerStep(std::chrono::milliseconds(5));

    runTask(notifications.scheduleRepeatingAlarm("body", 1, "ONCE", change.asked, "title",
                                                 change.day.year(), change.day.month(),
                                                 change.day.day()));
    ASSERT_TRUE(notifications.pendingMoment(1).has_value()) << "the once-off alarm was not armed";
    EXPECT_TRUE(change.isResolved(*notifications.pendingMoment(1)));

    EXPECT_NO_THROW(runTask(
        notifications.scheduleReminder("body", 2, "payload", change.day, change.asked, "title")));
    ASSERT_TRUE(notifications.pendingMoment(2).has_value());
    EXPECT_TRUE(change.isResolved(*notifications.pendingMoment(2)));

    // It fires at that moment, not before.
    clock.setNow(notifications.pendingMoment(2)->addSecs(-1));
    QTest::qWait(30);
    EXPECT_TRUE(notifier.shown.isEmpty());
    clock.advance(1000);
    // Both requests were armed for the same moment, so the one advance of the clock has to release
    // two notifications.
    EXPECT_TRUE(waitUntil([&] { return notifier.shown.size() == 2; }));
}

TEST_P(RemindersOnChangeDays, aMonthlyTaskRepeatsOnTheChangeDayAtTheResolvedMoment) {
    const QDate dayMonthBefore = change.day.addMonths(-1);
    // addMonths falls back to the last day of a shorter month: 30 March 2025 less one month is 28
    // February. Repeating from the 28th would not come back to the 30th, so such a zone is
    // skipped.
    if (dayMonthBefore.day() != change.day.day())
        GTEST_SKIP() << "no such day a month before; the 2027 Berlin task covers this zone";
    const QDateTime monthBefore(dayMonthBefore, change.asked, change.timeZone());
    ASSERT_TRUE(monthBefore.isValid());
    const QDateTime next = RecurrenceEngine::_calculateNextDate(monthBefore, "MONTHLY", 0);
    EXPECT_TRUE(change.isResolved(next)) << next.toString(Qt::ISODate).toStdString();
}

// The name of each entry becomes part of the test name, so GoogleTest needs it to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Zones, RemindersOnChangeDays, testing::ValuesIn(kClockChangeDays),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
