/*
 * Checks the life of an alarm in NotificationService: asked for, kept pending under its id, fired
 * or cancelled, and clicked. The notifier and tray are recording doubles and the clock moves only
 * when a test sets it, so a test either schedules and looks at the pending moment, or places the
 * clock just before a moment and waits for the real timer. Tasks come in through scheduleReminder
 * and reminders through scheduleRepeatingAlarm; the two differ in their body, their tray icon and
 * what a click delivers. The captured console lines are compared as part of the behaviour.
 */
#include "reminders/notification_service.h"
#include "support/console_capture.h"
#include "support/notifier_doubles.h"
#include "support/run_task.h"
#include "support/settable_clock.h"

#include <gtest/gtest.h>

using testsupport::processEventsFor;
using testsupport::runTask;

namespace {

QDateTime berlin(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone("Europe/Berlin"));
}

class NotificationServiceTest : public testing::Test {
protected:
    RecordingNotifier notifier;
    RecordingTray tray;
    SettableClock clock{berlin(2025, 3, 10, 9, 0), "Europe/Berlin"};
    // Built from the three members above, so it must be declared after them. It is then also
    // destroyed before them.
    NotificationService service{notifier, tray, clock};
    ConsoleCapture console;
    QStringList taps;

    void SetUp() override {
        QObject::connect(&service, &NotificationService::onNotificationTap,
                         [this](const QString& entryId) { taps.append(entryId); });
    }

    // The numeric id names the timer, while the payload is the text that a click sends back; the
    // default suits the tests that do not click.
    void scheduleTask(qint64 id, QDate date, QTime time, QString payload = "1741600000000000") {
        runTask(service.scheduleReminder("Pay rent", id, payload, date, time, "Task Reminder"));
    }
};

TEST_F(NotificationServiceTest, aFutureTaskIsPendingAndAnnounced) {
    scheduleTask(7, QDate(2025, 3, 10), QTime(10, 0));
    EXPECT_EQ(console.lines(), QStringList({"🔔 ALARM REQUESTED FOR: 2025-03-10 10:00:00.000",
                                            "🚀 WINDOWS ALARM SUCCESSFULLY SCHEDULED!"}));
    EXPECT_EQ(service.pendingIds(), QList<qint64>({7}));
    EXPECT_EQ(service.pendingMoment(7), berlin(2025, 3, 10, 10, 0));
}

// One timer per id: the second request leaves a single pending entry at the later time, so the
// task cannot ring twice.
TEST_F(NotificationServiceTest, schedulingAnIdAgainReplacesItsTimer) {
    scheduleTask(5, QDate(2025, 3, 10), QTime(10, 0));
    scheduleTask(5, QDate(2025, 3, 10), QTime(11, 0));
    EXPECT_EQ(service.pendingIds(), QList<qint64>({5}));
    EXPECT_EQ(service.pendingMoment(5), berlin(2025, 3, 10, 11, 0));
}

TEST_F(NotificationServiceTest, aPastMomentIsRefused) {
    scheduleTask(7, QDate(2025, 3, 10), QTime(8, 59));
    EXPECT_EQ(console.lines(), QStringList({"🔔 ALARM REQUESTED FOR: 2025-03-10 08:59:00.000",
                                            "❌ ALARM ABORTED: Time is in the past!"}));
    EXPECT_TRUE(service.pendingIds().isEmpty());
}

TEST_F(NotificationServiceTest, secondsOfTheTimeAreDroppedSoThePresentMinuteStillCounts) {
    clock.setNow(berlin(2025, 3, 10, 9, 0, 0, 0));
    // 09:00:45 is cut to 09:00:00, which equals the present moment. Equal counts as not yet past,
    // so the alarm is accepted and fires at once.
    scheduleTask(7, QDate(2025, 3, 10), QTime(9, 0, 45));
    EXPECT_EQ(service.pendingMoment(7), berlin(2025, 3, 10, 9, 0));
    EXPECT_TRUE(waitUntil([&] { return notifier.shown.size() == 1; }));
}

TEST_F(NotificationServiceTest, cancellingAnUnknownIdAnnouncesAndKeepsTheOthers) {
    scheduleTask(7, QDate(2025, 3, 10), QTime(10, 0));
    // The message is printed whether or not the id was known, so it does not prove that a timer
    // was removed; pendingIds does.
    runTask(service.cancelReminder(8));
    EXPECT_EQ(console.lines().last(), "🗑️ WINDOWS ALARM CANCELLED!");
    EXPECT_EQ(service.pendingIds(), QList<qint64>({7}));

    runTask(service.cancelReminder(7));
    EXPECT_TRUE(service.pendingIds().isEmpty());
}

TEST_F(NotificationServiceTest, cancellingAllClosesShownNotificationsForgetsTimersAndCalmsTheTray) {
    scheduleTask(1, QDate(2025, 3, 10), QTime(10, 0));
    // One pending entry of each kind, to show that cancelling clears tasks and once-off alarms
    // alike.
    runTask(service.scheduleRepeatingAlarm("", 2, "ONCE", QTime(11, 0), "Dentist"));
    ASSERT_EQ(service.pendingIds().size(), 2);
    runTask(service.cancelAllReminders());
    EXPECT_TRUE(service.pendingIds().isEmpty());
    EXPECT_EQ(notifier.closeAllCalls, 1);
    // The normal app icon is set again, which ends an alert icon that a fired task may have left
    // in the tray.
    EXPECT_EQ(tray.icons, QStringList({"assets/icon/app_icon.ico"}));
    processEventsFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(notifier.shown.isEmpty());
}

TEST_F(NotificationServiceTest, aFiredTaskShowsRaisesTheAlertIconAndItsClickSendsThePayload) {
    // With 30 ms left on the clock the timer runs out in real time and the test need not move the
    // clock.
    clock.setNow(berlin(2025, 3, 10, 9, 59, 59, 970));
    scheduleTask(9, QDate(2025, 3, 10), QTime(10, 0), "1741600000000042");

    ASSERT_TRUE(waitUntil([&] { return notifier.shown.size() == 1; }));
    const DesktopNotification& shown = notifier.shown.first();
    EXPECT_EQ(shown.title, "Task Reminder");
    EXPECT_EQ(shown.body, "Pay rent");
    EXPECT_EQ(tray.icons, QStringList({"assets/icon/alert_icon.ico"}));
    // Firing removes the entry, so the id is free to be scheduled again.
    EXPECT_TRUE(service.pendingIds().isEmpty());
    EXPECT_TRUE(console.contains("⏰ THE WINDOWS TIMER JUST HIT ZERO!"));
    EXPECT_TRUE(console.contains("✅ WINDOWS OS CONFIRMED NOTIFICATION SHOWN!"));

    ASSERT_TRUE(shown.onClicked);
    // The callback is called directly, as a desktop would on a click. It must deliver the payload
    // ending in 42 and not the id 9.
    shown.onClicked();
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps.first(), "1741600000000042");

    ASSERT_TRUE(shown.onClosed);
    shown.onClosed("userCanceled");
    EXPECT_EQ(console.lines().last(), "🛑 WINDOWS NOTIFICATION CLOSED: userCanceled");
}

// A task keeps an empty body as an empty text, unlike a once-off alarm, where an empty body is
// passed on as no body at all.
TEST_F(NotificationServiceTest, anEmptyTaskBodyIsShownAsAnEmptyBody) {
    clock.setNow(berlin(2025, 3, 10, 9, 59, 59, 980));
    runTask(service.scheduleReminder("", 3, "p", QDate(2025, 3, 10), QTime(10, 0), "T"));
    ASSERT_TRUE(waitUntil([&] { return notifier.shown.size() == 1; }));
    EXPECT_EQ(notifier.shown.first().body, QString(""));
}

// A failure to show is written to the console and the entry is still dropped, so a refused
// notification does not stay pending.
TEST_F(NotificationServiceTest, aNotificationTheDesktopRefusesIsReportedAndForgotten) {
    notifier.failShow = true;
    clock.setNow(berlin(2025, 3, 10, 9, 59, 59, 980));
    scheduleTask(4, QDate(2025, 3, 10), QTime(10, 0));
    ASSERT_TRUE(waitUntil([&] {
        return !console.linesStartingWith("The notification could not be shown").isEmpty();
    }));
    EXPECT_TRUE(service.pendingIds().isEmpty());
}

TEST_F(NotificationServiceTest, aMomentMonthsAheadWaitsInStepsAndFiresWhenTheClockGetsThere) {
    // Far moments are reached in several timer steps, and each wake-up compares the clock with the
    // moment again. Steps of 10 ms give the test a handful of wake-ups in its 60 ms wait, none of
    // which may fire, since the clock has not moved.
    service.setLongestTimerStep(std::chrono::milliseconds(10));
    scheduleTask(11, QDate(2026, 2, 10), QTime(10, 0));
    processEventsFor(std::chrono::milliseconds(60));
    EXPECT_TRUE(notifier.shown.isEmpty()) << "each step must measure the time left";
    EXPECT_EQ(service.pendingIds(), QList<qint64>({11}));

    // The clock jumps straight to the moment; the next step finds no time left and shows the
    // notification.
    clock.setNow(berlin(2026, 2, 10, 10, 0));
    EXPECT_TRUE(waitUntil([&] { return notifier.shown.size() == 1; }));
}

TEST_F(NotificationServiceTest, repeatingRulesOtherThanOnceAreRefusedWithAWarning) {
    // The lower-case "once" is refused too, so the rule is compared exactly. The date, 11 March at
    // 9:05, lies ahead of the clock, which leaves the rule as the reason for the refusal.
    for (const char* rule : {"DAILY", "MONTHLY", "once"}) {
        runTask(service.scheduleRepeatingAlarm("b", 1, rule, QTime(9, 5), "t", 2025, 3, 11));
        EXPECT_TRUE(console.lines().last().startsWith("⚠️")) << rule;
    }
    // Hour and minute are printed without leading zeros, so 09:05 reads as 9:5.
    EXPECT_EQ(console.lines().first(), "🔔 NATIVE ALARM REQUESTED: DAILY at 9:5");
    EXPECT_TRUE(service.pendingIds().isEmpty());
}

// Missing date parts are filled from the clock's day, here 10 March. At 9:00 the time 9:30 is
// still ahead and gets armed, while 8:30 has passed and is not moved to the next day.
TEST_F(NotificationServiceTest, aOnceAlarmWithoutDatePartsIsForTodayWhenStillAhead) {
    runTask(service.scheduleRepeatingAlarm("b", 1, "ONCE", QTime(9, 30), "t"));
    EXPECT_EQ(service.pendingMoment(1), berlin(2025, 3, 10, 9, 30));
    EXPECT_EQ(console.lines().last(), "🚀 WINDOWS ONCE-OFF ALARM SCHEDULED!");

    const qsizetype before = console.lines().size();
    runTask(service.scheduleRepeatingAlarm("b", 2, "ONCE", QTime(8, 30), "t"));
    EXPECT_EQ(service.pendingMoment(2), std::nullopt);
    // The one added line is the announcement of the request.
    EXPECT_EQ(console.lines().size(), before + 1) << "a past once-off alarm is dropped silently";
}

TEST_F(NotificationServiceTest, aFiredOnceAlarmHasNoBodyWhenEmptyAndItsClickDeliversNothing) {
    clock.setNow(berlin(2025, 3, 10, 9, 59, 59, 980));
    runTask(service.scheduleRepeatingAlarm("", 1, "ONCE", QTime(10, 0), "Dentist", 2025, 3, 10));
    ASSERT_TRUE(waitUntil([&] { return notifier.shown.size() == 1; }));
    const DesktopNotification& shown = notifier.shown.first();
    EXPECT_EQ(shown.title, "Dentist");
    // No value at all, where an empty task body would be an empty string.
    EXPECT_EQ(shown.body, std::nullopt);
    // The handler may be absent or may do nothing; both are accepted as long as no tap is sent.
    if (shown.onClicked)
        shown.onClicked();
    EXPECT_EQ(taps.size(), 0);
    // A fired once-off alarm leaves the tray alone; the alert icon belongs to tasks.
    EXPECT_TRUE(tray.icons.isEmpty());
    EXPECT_TRUE(service.pendingIds().isEmpty());
}

} // namespace
