/*
 * Takes stored reminders through their whole life: a row is written, switched on, left to ring as
 * a settable clock moves, then switched off. Switching on arms alarms for times after the clock's
 * present moment, and firing a repeating one arms its next occurrence. The tests watch this from
 * outside, through the pending notification ids, the next due time, the notifications shown and
 * the console lines. Clock, notifier and pending alarms are shared by all steps of a test, so a
 * test that counts notifications for several reminders in turn must switch each off before
 * starting the next.
 */
#include "reminders/reminder_batches.h"
#include "stored_reminders_fixture.h"

namespace {

using testsupport::processEventsFor;

class ReminderAlarms : public StoredRemindersTest {};

// Only the id is filled in, because the base notification id is derived from it alone. Offsets for
// the rule are added on top, as in baseId() + 3 for a Wednesday.
qint64 baseId() {
    ReminderRecord record;
    record.id = StoredReminder().id;
    return reminders::baseNotificationId(record);
}

TEST_F(ReminderAlarms, aOnceReminderSavedForLaterIsArmedAndFiresOnce) {
    store({.rule = "ONCE",
           .hour = "9",
           .minute = "30",
           .year = "2025",
           .month = "3",
           .day = "12",
           .isActive = "0"});
    // Saving ends by switching the stored reminder on.
    toggle(StoredReminder().id, true);
    EXPECT_EQ(notifications.pendingIds(), QList<qint64>({baseId()}));
    EXPECT_EQ(nextDue(), berlinAt(2025, 3, 12, 9, 30));

    ASSERT_TRUE(fireAt(berlinAt(2025, 3, 12, 9, 30), 1));
    EXPECT_EQ(notifier.shown.first().title, "Water the plants");
    EXPECT_EQ(notifier.shown.first().body, "Kitchen and balcony");
    // The extra event time gives a second notification the chance to appear, so the count below
    // would expose a duplicate.
    processEventsFor(std::chrono::milliseconds(30));
    EXPECT_EQ(notifier.shown.size(), 1);
    EXPECT_TRUE(notifications.pendingIds().isEmpty());
}

TEST_F(ReminderAlarms, switchingOffOrDeletingSilencesEveryKind) {
    const QList<StoredReminder> kinds = {
        {.rule = "ONCE", .year = "2025", .month = "3", .day = "12"},
        {.rule = "DAILY"},
        {.rule = "WEEKLY", .weekdays = "1,3"},
        {.rule = "WEEKDAYS", .weekdays = "1,2,3,4,5"},
        {.rule = "MONTHLY", .weekdays = "0,15"},
        {.rule = "YEARLY", .month = "3", .day = "11"},
        {.rule = "MONTHLY_NTH", .day = "2", .weekdays = "3"},
    };
    for (const bool deleting : {false, true}) {
        for (StoredReminder kind : kinds) {
            // Each rule is stored twice, once per pass, and the suffix keeps the rows apart, for
            // example DAILY-off and DAILY-deleted.
            kind.id = kind.rule + (deleting ? "-deleted" : "-off");
            store(kind);
            toggle(kind.id, true);
            // Without this check, a reminder that never armed would pass the emptiness check after
            // switching off.
            ASSERT_FALSE(notifications.pendingIds().isEmpty()) << kind.id.toStdString();
            // Deleting switches the reminder off, then marks the row deleted.
            toggle(kind.id, false);
            if (deleting)
                testsupport::runTask(graph.database.query().execSql(
                    "UPDATE USER_REMINDERS SET ISDELETED = 1 WHERE REMINDERID = ?", {kind.id}));
            EXPECT_TRUE(notifications.pendingIds().isEmpty()) << kind.id.toStdString();
        }
    }
    // A year further on, the first due times of these reminders have passed, such as 12 March 2025
    // for ONCE, so an alarm left behind would ring now.
    clock.setNow(berlinAt(2026, 3, 12, 9, 0));
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(notifier.shown.isEmpty());
}

// A repeating reminder fires at each of its occurrences in turn, each armed when the one before
// fired; the time of day holds across the change to and from summer time.
struct Repetition {
    const char* name;
    StoredReminder reminder;
    QDateTime start;
    QList<QDateTime> occurrences;
};

TEST_F(ReminderAlarms, repeatingRemindersFireOnConsecutiveOccurrences) {
    const QTimeZone berlinZone("Europe/Berlin");
    // A missing hour moves the alarm: the yearly 02:30 rings at 03:30 on 30 March 2025, but at
    // 02:30 in 2026, when the change falls on the 29th. A missing day is skipped instead, so the
    // 31st goes from January straight to March.
    const QList<Repetition> cases = {
        // 02:30 does not exist on 30 March 2025; the alarm rings at 03:30 that day.
        {"daily in the spring gap",
         {.id = "daily", .rule = "DAILY", .hour = "2", .minute = "30"},
         berlinAt(2025, 3, 29, 0, 0),
         {berlinAt(2025, 3, 29, 2, 30), berlinAt(2025, 3, 30, 3, 30),
          berlinAt(2025, 3, 31, 2, 30)}},
        {"weekly on Sundays across the spring change",
         {.id = "weekly", .rule = "WEEKLY", .weekdays = "7"},
         berlinAt(2025, 3, 20, 12, 0),
         {berlinAt(2025, 3, 23, 9, 0), berlinAt(2025, 3, 30, 9, 0), berlinAt(2025, 4, 6, 9, 0)}},
        // 02:30 happens twice on 26 October 2025; the first, on summer time, rings.
        {"weekly in the autumn overlap",
         {.id = "overlap", .rule = "WEEKLY", .hour = "2", .minute = "30", .weekdays = "7"},
         berlinAt(2025, 10, 13, 12, 0),
         {berlinAt(2025, 10, 19, 2, 30), QDateTime(QDate(2025, 10, 26), QTime(0, 30), Qt::UTC),
          berlinAt(2025, 11, 2, 2, 30)}},
        {"weekdays skip the weekend",
         {.id = "weekdays", .rule = "WEEKDAYS", .hour = "8", .weekdays = "1,2,3,4,5"},
         berlinAt(2025, 3, 28, 7, 0),
         {berlinAt(2025, 3, 28, 8, 0), berlinAt(2025, 3, 31, 8, 0), berlinAt(2025, 4, 1, 8, 0)}},
        {"monthly on the 31st skips the shorter months",
         {.id = "monthly", .rule = "MONTHLY", .weekdays = "31"},
         berlinAt(2025, 1, 15, 12, 0),
         {berlinAt(2025, 1, 31, 9, 0), berlinAt(2025, 3, 31, 9, 0), berlinAt(2025, 5, 31, 9, 0)}},
        {"yearly",
         {.id = "yearly", .rule = "YEARLY", .hour = "2", .minute = "30", .month = "3", .day = "30"},
         berlinAt(2025, 3, 1, 12, 0),
         {berlinAt(2025, 3, 30, 3, 30), berlinAt(2026, 3, 30, 2, 30),
          berlinAt(2027, 3, 30, 2, 30)}},
    };
    for (const Repetition& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.shown.clear();
        // The clock must be set before switching on, since the first occurrence is worked out from
        // it. It may also move back, as it does between the overlap case, which ends in November,
        // and the weekdays case, which starts in March.
        clock.setNow(c.start);
        store(c.reminder);
        toggle(c.reminder.id, true);
        for (qsizetype i = 0; i < c.occurrences.size(); ++i) {
            const QDateTime expected = c.occurrences[i];
            ASSERT_EQ(nextDue(), expected) << "occurrence " << i;
            // QDateTime equality compares instants and ignores the offset, so the offset needs its
            // own check. The overlap case is written as 00:30 UTC and becomes 02:30 at +02:00
            // here; the second 02:30 of that night would be at +01:00.
            EXPECT_EQ(nextDue().offsetFromUtc(), expected.toTimeZone(berlinZone).offsetFromUtc());
            // Not a moment early.
            clock.setNow(expected.addSecs(-1));
            processEventsFor(std::chrono::milliseconds(20));
            ASSERT_EQ(notifier.shown.size(), i) << "occurrence " << i;
            // The count passed is the running total, i + 1, because the shown list is cleared per
            // case and not per occurrence.
            ASSERT_TRUE(fireAt(expected, i + 1)) << "occurrence " << i;
            EXPECT_EQ(notifier.shown.last().title, "Water the plants");
            EXPECT_EQ(notifier.shown.last().body, "Kitchen and balcony");
        }
        processEventsFor(std::chrono::milliseconds(20));
        EXPECT_EQ(notifier.shown.size(), c.occurrences.size()) << "each occurrence fires once";
        ASSERT_TRUE(nextDue().isValid()) << "the fourth occurrence is armed";
        // The lists hold three moments each, so the fourth is only required to come later.
        EXPECT_GT(nextDue(), c.occurrences.last());
        // The fourth occurrence is still armed here. Left on, the weekly Sunday alarm for 13 April
        // 2025 would be overdue as soon as the next case moves the clock to October.
        toggle(c.reminder.id, false);
    }
}

TEST_F(ReminderAlarms, theConsoleSaysWhatARepeatingReminderScheduled) {
    store({.rule = "WEEKLY", .weekdays = "1,3"});
    toggle(StoredReminder().id, true);
    // There is one line per weekday: 1 is Monday, 10 March 2025, and 3 is Wednesday, 12 March.
    // Each weekday is armed separately, under the base id plus its number.
    EXPECT_EQ(
        console.linesStartingWith("🔁"),
        QStringList({"🔁 REPEATING ALARM SCHEDULED: WEEKLY, next at 2025-03-10 09:00:00.000",
                     "🔁 REPEATING ALARM SCHEDULED: WEEKLY, next at 2025-03-12 09:00:00.000"}));
    EXPECT_TRUE(console.linesStartingWith("⚠️").isEmpty());
    EXPECT_EQ(notifications.pendingIds(), QList<qint64>({baseId() + 1, baseId() + 3}));

    // A rule that falls on no day is named instead.
    store({.id = "never", .rule = "MONTHLY", .weekdays = "32"});
    toggle("never", true);
    EXPECT_EQ(console.linesStartingWith("⚠️ REPEATING ALARM NOT SCHEDULED"),
              QStringList({"⚠️ REPEATING ALARM NOT SCHEDULED: MONTHLY falls on no day of the "
                           "next two years."}));
}

TEST_F(ReminderAlarms, aMachineThatSleptThroughOccurrencesShowsOneAndArmsTheNextAfterNow) {
    store({.rule = "DAILY"});
    toggle(StoredReminder().id, true);
    ASSERT_EQ(nextDue(), berlinAt(2025, 3, 10, 9, 0));
    // The clock jumps past four due times, 09:00 on 10, 11, 12 and 13 March, yet a single
    // notification is expected.
    ASSERT_TRUE(fireAt(berlinAt(2025, 3, 13, 12, 0), 1));
    processEventsFor(std::chrono::milliseconds(30));
    EXPECT_EQ(notifier.shown.size(), 1);
    // The next alarm is counted from the clock and not from the missed one: stepping on from 10
    // March would give 11 March, already past.
    EXPECT_EQ(nextDue(), berlinAt(2025, 3, 14, 9, 0));
}

} // namespace
