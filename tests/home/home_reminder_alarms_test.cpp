#include "home_fixture.h"
#include "reminders/reminder_switch.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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

// The refresh arms its reminders a slice at a time, with the event loop turning in between; a
// newer refresh may read and arm them meanwhile. The older one stops then, so its older rows never
// replace the newer alarms.
TEST_F(HomeReminderAlarms, anOlderRefreshStillArmingNeverReplacesTheAlarmsOfANewerOne) {
    clock->setNow(berlin(2025, 3, 10, 12, 0));
    QList<ReminderRow> rows;
    for (int i = 0; i < 200; ++i)
        rows.append({.id = QString::number(1741600000000000 + i), .rule = "DAILY", .hour = "13"});
    insertReminders(rows);
    refresh();
    const auto armedAt = [this](int hour) {
        int count = 0;
        for (const qint64 id : notifications->pendingIds())
            count += notifications->pendingMoment(id) == berlin(2025, 3, 10, hour, 0) ? 1 : 0;
        return count;
    };
    ASSERT_EQ(armedAt(13), rows.size());

    // The older refresh yields after every reminder; the newer one arms all of them at once.
    database.prepareFile({"UPDATE USER_REMINDERS SET HOUR = 14"});
    home().list().setArmingSlice(std::chrono::milliseconds(0));
    QCoro::Task<> older = home().list()._loadActivePrompts();
    // One pass of the event loop at a time, so the older refresh is caught part of the way.
    QElapsedTimer waited;
    waited.start();
    while (armedAt(14) < 5 && waited.elapsed() < 5000)
        QCoreApplication::processEvents();
    ASSERT_LT(armedAt(14), rows.size());
    database.prepareFile({"UPDATE USER_REMINDERS SET HOUR = 15"});
    home().list().setArmingSlice(std::chrono::hours(1));
    run(home().list()._loadActivePrompts());
    run(std::move(older));
    settle();

    EXPECT_EQ(notifications->pendingIds().size(), rows.size());
    EXPECT_EQ(armedAt(15), rows.size());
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
