#include "home_fixture.h"
#include "reminders/reminder_switch.h"

namespace {

using testsupport::processEventsFor;

// The home screen's refresh and the reminders screen's switch arm one reminder through the same
// ids, so what one arms the other replaces or cancels.
class HomeReminderAlarms : public HomeTest {
protected:
    HomeReminderAlarms() { notifications->setLongestTimerStep(std::chrono::milliseconds(5)); }

    // Switches the reminder the way the reminders screen does, on its own copy of the list.
    void toggle(bool isActive) {
        QList<ReminderRecord> list = home().list().reminders();
        ASSERT_EQ(list.size(), 1);
        run(reminderSwitch._togglePrompt(&list, 0, isActive));
    }
    void refresh() {
        run(home().list()._loadActivePrompts());
        settle();
    }

    ReminderSwitch reminderSwitch{database.query(), *notifications, *clock};
};

// Each rule, stored active and due at 13:00 on the clock's day (Monday 10 March 2025).
const QList<ReminderRow> kDueAtOne = {
    {.id = "1741600000000001",
     .rule = "ONCE",
     .hour = "13",
     .year = "2025",
     .month = "3",
     .day = "10"},
    {.id = "1741600000000002", .rule = "DAILY", .hour = "13"},
    {.id = "1741600000000003", .rule = "WEEKLY", .hour = "13", .weekdays = "1,4"},
};

TEST_F(HomeReminderAlarms, switchedOffAfterARefreshNothingFires) {
    for (const ReminderRow& row : kDueAtOne) {
        SCOPED_TRACE(row.rule.toStdString());
        run(database.query().execSql("DELETE FROM USER_REMINDERS"));
        clock->setNow(berlin(2025, 3, 10, 12, 0));
        insertReminders({row});
        refresh();
        ASSERT_FALSE(notifications->pendingIds().isEmpty());

        toggle(false);
        EXPECT_TRUE(notifications->pendingIds().isEmpty());
        // Nor does a later refresh arm it again.
        refresh();
        EXPECT_TRUE(notifications->pendingIds().isEmpty());
        clock->setNow(berlin(2025, 3, 10, 13, 0));
        processEventsFor(std::chrono::milliseconds(40));
        EXPECT_TRUE(notifier.shown.isEmpty());
    }
}

TEST_F(HomeReminderAlarms, switchedOnAfterARefreshOneNotificationFires) {
    for (const ReminderRow& row : kDueAtOne) {
        SCOPED_TRACE(row.rule.toStdString());
        run(database.query().execSql("DELETE FROM USER_REMINDERS"));
        notifier.shown.clear();
        clock->setNow(berlin(2025, 3, 10, 12, 0));
        insertReminders({row});
        refresh();
        const QList<qint64> armedByHome = notifications->pendingIds();

        toggle(true);
        EXPECT_EQ(notifications->pendingIds(), armedByHome);
        refresh();
        EXPECT_EQ(notifications->pendingIds(), armedByHome);

        clock->setNow(berlin(2025, 3, 10, 13, 0));
        ASSERT_TRUE(waitUntil([&] { return !notifier.shown.isEmpty(); }));
        processEventsFor(std::chrono::milliseconds(40));
        EXPECT_EQ(notifier.shown.size(), 1);
        // The switch off silences the occurrences still to come.
        toggle(false);
        clock->setNow(berlin(2025, 3, 20, 13, 0));
        processEventsFor(std::chrono::milliseconds(40));
        EXPECT_EQ(notifier.shown.size(), 1);
    }
}

TEST_F(HomeReminderAlarms, aDeletedReminderIsNotArmedAgainByARefresh) {
    insertReminders({kDueAtOne[1]});
    refresh();
    // Deleting switches the reminder off, then marks its row deleted.
    toggle(false);
    run(database.query().execSql("UPDATE USER_REMINDERS SET ISDELETED = 1"));
    refresh();
    EXPECT_TRUE(notifications->pendingIds().isEmpty());
    EXPECT_TRUE(home().list().reminders().isEmpty());
}

} // namespace
