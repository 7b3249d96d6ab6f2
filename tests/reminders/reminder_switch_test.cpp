/*
 * Switches reminders on and off through _togglePrompt and checks what follows in the list, the
 * database row, the pending alarms and the console. A real NotificationService runs on recording
 * doubles and a fixed clock. SetUp stores two inactive rows, and each test but the last then puts
 * a record with the first row's id into the list. Alarm ids are offsets from the reminder's base
 * id, so the tests can name each expected one.
 */
#include "reminders/notification_service.h"
#include "reminders/reminder_batches.h"
#include "reminders/reminder_switch.h"
#include "support/console_capture.h"
#include "support/database_fixture.h"
#include "support/notifier_doubles.h"
#include "support/run_task.h"
#include "support/settable_clock.h"

#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

class ReminderSwitchTest : public testing::Test {
protected:
    // Declaration order matters from here on: the notification service is built from the notifier,
    // tray and clock, and the switch from the database, the service and the clock.
    DatabaseFixture fixture;
    RecordingNotifier notifier;
    RecordingTray tray;
    // A Friday and the last day of October, one hour after the 9:00 alarms. That day's occurrence
    // has passed, so the expected dates fall in November.
    SettableClock clock{QDateTime(QDate(2025, 10, 31), QTime(10, 0), QTimeZone("Europe/Berlin")),
                        "Europe/Berlin"};
    NotificationService notifications{notifier, tray, clock};
    ReminderSwitch reminderSwitch{fixture.query(), notifications, clock};
    ConsoleCapture console;
    QList<ReminderRecord> list;

    // The second row must stay untouched, which shows that an update reaches only the reminder
    // being switched.
    void SetUp() override {
        runTask(fixture.query().execSql(
            "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, IS_ACTIVE, ISDIRTY) VALUES "
            "('1741600000000000', 'Rent', 0, 0), ('other', 'Other', 0, 0)"));
    }
    // Fills only the list in memory. The id has to equal the stored row's, or the switch would
    // have no row to update.
    void add(const QString& rule, QList<int> weekdays, bool shift) {
        ReminderRecord record;
        record.id = "1741600000000000";
        record.title = "Rent";
        record.body = "Pay";
        record.hour = 9;
        record.minute = 0;
        record.rule = rule;
        record.weekdays = std::move(weekdays);
        record.shiftToFriday = shift;
        record.isActive = false;
        list.append(record);
    }
    // IFNULL is needed because joining text with NULL gives NULL in SQLite, which would lose the
    // whole line for a row never updated.
    QStringList stored() const {
        return fixture.column("SELECT REMINDERID || '|' || IS_ACTIVE || '|' || ISDIRTY || '|' || "
                              "IFNULL(UPDATEDAT, '') FROM USER_REMINDERS ORDER BY REMINDERID");
    }
};

TEST_F(ReminderSwitchTest, switchingOnStoresTheStateThenSchedulesTheBatch) {
    add("MONTHLY", {0, 15}, false);
    int redraws = 0;
    runTask(reminderSwitch._togglePrompt(&list, 0, true, [&] {
        ++redraws;
        EXPECT_TRUE(list[0].isActive) << "the list changes before the redraw";
    }));

    EXPECT_EQ(redraws, 1);
    // The clock's 10:00 in Berlin is stored as 9:00 UTC, and the row is marked dirty.
    EXPECT_EQ(stored(), QStringList({"1741600000000000|1|1|2025-10-31T09:00:00", "other|0|0|"}));
    const qint64 base = reminders::baseNotificationId(list[0]);
    QList<qint64> batch;
    for (int k = 0; k < 12; ++k)
        batch.append(base + 1000 + k);
    // The last day as a batch; the 15th armed for its next occurrence.
    EXPECT_EQ(notifications.pendingIds(), batch + QList<qint64>({base + 15 + 3000}));
    EXPECT_EQ(notifications.pendingMoment(base + 1000)->date(), QDate(2025, 11, 30));
    EXPECT_TRUE(console.contains("🔔 NATIVE ALARM REQUESTED: MONTHLY at 9:0"));
}

TEST_F(ReminderSwitchTest, aMonthlyDayWithoutTheWeekendRuleIsArmedForItsNextOccurrence) {
    add("MONTHLY", {15}, false);
    runTask(reminderSwitch._togglePrompt(&list, 0, true));
    const qint64 base = reminders::baseNotificationId(list[0]);
    EXPECT_EQ(notifications.pendingIds(), QList<qint64>({base + 15 + 3000}));
    EXPECT_EQ(notifications.pendingMoment(base + 15 + 3000)->date(), QDate(2025, 11, 15));
    EXPECT_TRUE(console.lines().last().startsWith("🔁"));
}

TEST_F(ReminderSwitchTest, switchingOffCancelsEveryIdTheRuleUses) {
    add("MONTHLY_NTH", {5}, false);
    // The position within the month, which add does not set; 5 with weekday 5 means the last
    // Friday.
    list[0].day = 5;
    runTask(reminderSwitch._togglePrompt(&list, 0, true));
    // Makes sure there is something to cancel, so the empty list further down proves that
    // switching off worked.
    ASSERT_EQ(notifications.pendingIds().size(), 12);

    runTask(reminderSwitch._togglePrompt(&list, 0, false));
    EXPECT_TRUE(notifications.pendingIds().isEmpty());
    EXPECT_FALSE(list[0].isActive);
    EXPECT_EQ(stored().first(), "1741600000000000|0|1|2025-10-31T09:00:00");
    // One line more than the twelve pending alarms, so an id without an alarm is reported too.
    EXPECT_EQ(console.linesStartingWith("🗑️ WINDOWS ALARM CANCELLED!").size(), 13);
}

TEST_F(ReminderSwitchTest, switchingOnTwiceLeavesOneBatch) {
    add("MONTHLY", {1}, true);
    runTask(reminderSwitch._togglePrompt(&list, 0, true));
    runTask(reminderSwitch._togglePrompt(&list, 0, true));
    // Twelve and not twenty-four: the second batch takes the place of the first.
    EXPECT_EQ(notifications.pendingIds().size(), 12);
}

TEST_F(ReminderSwitchTest, aWeeklyReminderArmsOneAlarmPerWeekdayAndOffCancelsThemAndTheBase) {
    add("WEEKLY", {1, 3}, false);
    runTask(reminderSwitch._togglePrompt(&list, 0, true));
    const qint64 base = reminders::baseNotificationId(list[0]);
    EXPECT_EQ(notifications.pendingIds(), QList<qint64>({base + 1, base + 3}));
    EXPECT_EQ(notifications.pendingMoment(base + 1)->date(), QDate(2025, 11, 3));
    EXPECT_EQ(notifications.pendingMoment(base + 3)->date(), QDate(2025, 11, 5));
    EXPECT_TRUE(console.linesStartingWith("⚠️").isEmpty());
    runTask(reminderSwitch._togglePrompt(&list, 0, false));
    EXPECT_TRUE(notifications.pendingIds().isEmpty());
    // The two weekday ids and the base id, which held no alarm.
    EXPECT_EQ(console.linesStartingWith("🗑️").size(), 3);
}

// No record has been added, so even position 0 lies outside the list.
TEST_F(ReminderSwitchTest, aPositionOutsideTheListIsAnError) {
    EXPECT_THROW(runTask(reminderSwitch._togglePrompt(&list, 0, true)), std::out_of_range);
}

} // namespace
