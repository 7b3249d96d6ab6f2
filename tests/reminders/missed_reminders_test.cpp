/*
 * Checks what happens to reminders that came due while the program was not running. The first
 * tests ask the pure functions which moments fall between two times and how the text of a missed
 * reminder reads. The MissedAtStart tests then play several starts of the program over one set of
 * preferences: each start reads the last run, raises what came due since and stores the present
 * moment for the next start. That stored moment is what keeps an occurrence from being raised
 * twice.
 */
#include "platform/preferences_store.h"
#include "reminders/last_run_keeper.h"
#include "reminders/missed_at_start.h"
#include "reminders/missed_reminders.h"
#include "stored_reminders_fixture.h"

namespace {

using reminders::missedBody;
using reminders::missedOccurrences;
using reminders::occurrencesBetween;
using testsupport::processEventsFor;
using testsupport::runTask;

const QTimeZone kBerlin("Europe/Berlin");

// The id is the rule itself, which lets the ordering test below read its results by name. For a
// MONTHLY rule the last argument holds days of the month.
ReminderRecord record(const char* rule, int hour, QList<int> weekdays = {}) {
    ReminderRecord r;
    r.id = QString::fromLatin1(rule);
    r.title = QStringLiteral("Title");
    r.rule = QString::fromLatin1(rule);
    r.hour = hour;
    r.minute = 0;
    r.weekdays = std::move(weekdays);
    r.shiftToFriday = false;
    return r;
}

// One case: the moments expected after from and up to and including to. Two neighbouring windows
// therefore never share a moment or lose one.
struct Window {
    const char* name;
    ReminderRecord reminder;
    QDateTime from;
    QDateTime to;
    QList<QDateTime> expected;
};

TEST(MissedOccurrences, fallAfterTheLastRunUpToNowWhereTheAlarmsWouldHaveRung) {
    ReminderRecord once = record("ONCE", 9);
    once.year = 2025;
    once.month = 3;
    once.day = 11;
    ReminderRecord shifted = record("MONTHLY", 9, {1});
    shifted.shiftToFriday = true;
    ReminderRecord nth = record("MONTHLY_NTH", 9, {5});
    // With 5 as the count the last such weekday is meant. March 2025 has just four Fridays, the
    // 7th, 14th, 21st and 28th, and the 28th is expected.
    nth.day = 5;
    ReminderRecord yearly = record("YEARLY", 9);
    yearly.month = 3;
    yearly.day = 11;
    // Two cases hold the window's edges: 9:00 on the 10th equals from and is left out, 9:00 on the
    // 12th equals to and is kept. In the gap case 02:00 does not exist on 30 March 2025 in Berlin,
    // so that day rings at 03:00 and the next one at 02:00 again. Days {0, 30} both mean 30 April
    // and must give one moment, not two.
    const QList<Window> cases = {
        {"daily: the moment of the last run is out, now is in",
         record("DAILY", 9),
         berlinAt(2025, 3, 10, 9, 0),
         berlinAt(2025, 3, 12, 9, 0),
         {berlinAt(2025, 3, 11, 9, 0), berlinAt(2025, 3, 12, 9, 0)}},
        {"daily across the spring gap",
         record("DAILY", 2),
         berlinAt(2025, 3, 29, 12, 0),
         berlinAt(2025, 3, 31, 12, 0),
         {berlinAt(2025, 3, 30, 3, 0), berlinAt(2025, 3, 31, 2, 0)}},
        {"once inside",
         once,
         berlinAt(2025, 3, 10, 12, 0),
         berlinAt(2025, 3, 12, 12, 0),
         {berlinAt(2025, 3, 11, 9, 0)}},
        {"once before the window",
         once,
         berlinAt(2025, 3, 11, 9, 0),
         berlinAt(2025, 3, 12, 12, 0),
         {}},
        {"weekly",
         record("WEEKLY", 9, {1, 3}),
         berlinAt(2025, 3, 9, 12, 0),
         berlinAt(2025, 3, 13, 12, 0),
         {berlinAt(2025, 3, 10, 9, 0), berlinAt(2025, 3, 12, 9, 0)}},
        // The batch for the 1st rings on Friday 28 February, since 1 March 2025 is a Saturday.
        {"monthly batch moved into the month before",
         shifted,
         berlinAt(2025, 2, 27, 12, 0),
         berlinAt(2025, 3, 2, 12, 0),
         {berlinAt(2025, 2, 28, 9, 0)}},
        {"monthly 31st in a short month",
         record("MONTHLY", 9, {31}),
         berlinAt(2025, 4, 25, 12, 0),
         berlinAt(2025, 5, 2, 12, 0),
         {}},
        {"monthly last day and a plain day on the same day ring once",
         record("MONTHLY", 9, {0, 30}),
         berlinAt(2025, 4, 25, 12, 0),
         berlinAt(2025, 5, 2, 12, 0),
         {berlinAt(2025, 4, 30, 9, 0)}},
        {"last Friday",
         nth,
         berlinAt(2025, 3, 25, 12, 0),
         berlinAt(2025, 4, 2, 12, 0),
         {berlinAt(2025, 3, 28, 9, 0)}},
        {"yearly",
         yearly,
         berlinAt(2025, 3, 4, 12, 0),
         berlinAt(2025, 3, 11, 12, 0),
         {berlinAt(2025, 3, 11, 9, 0)}},
        {"a rule of no kind",
         record("FORTNIGHTLY", 9),
         berlinAt(2025, 3, 4, 12, 0),
         berlinAt(2025, 3, 11, 12, 0),
         {}},
    };
    for (const Window& c : cases)
        EXPECT_EQ(occurrencesBetween(c.reminder, c.from, c.to, kBerlin), c.expected) << c.name;
}

// Thirty days are asked for, but the window is cut to the seven days before now, so it opens on 13
// March at 12:00. The 9:00 of the 13th is already outside, which makes the 14th the first entry.
TEST(MissedOccurrences, lookBackSevenDaysAtMostSkipInactiveAndUnarmableOnesAndComeInOrder) {
    ReminderRecord daily = record("DAILY", 9);
    ReminderRecord weekly = record("WEEKLY", 8, {3});
    ReminderRecord off = record("DAILY", 10);
    off.isActive = false;
    // Hour 25 makes no valid time of day, so this record can have no moment and must be passed
    // over without upsetting the others.
    ReminderRecord broken = record("DAILY", 25);
    const QDateTime now = berlinAt(2025, 3, 20, 12, 0);

    const QList<reminders::MissedOccurrence> missed =
        missedOccurrences({daily, off, broken, weekly}, now.addDays(-30), now, kBerlin);
    QStringList seen;
    for (const reminders::MissedOccurrence& m : missed)
        seen.append(m.reminder.id + m.moment.toString(" dd HH"));
    // Sorted by moment across reminders and not grouped by reminder: the weekly one at 08:00 on
    // Wednesday the 19th stands before the daily one at 09:00 that day.
    EXPECT_EQ(seen, QStringList({"DAILY 14 09", "DAILY 15 09", "DAILY 16 09", "DAILY 17 09",
                                 "DAILY 18 09", "WEEKLY 19 08", "DAILY 19 09", "DAILY 20 09"}));
}

TEST(MissedOccurrences, bodyIsMarkedWithTheLocalDateAndTime) {
    const QDateTime moment = berlinAt(2025, 3, 30, 3, 30);
    EXPECT_EQ(missedBody("Kitchen", moment), "Kitchen\n\n(missed at 2025-03-30 03:30)");
    // With an empty body the blank line in front of the mark is left out as well.
    EXPECT_EQ(missedBody("", moment), "(missed at 2025-03-30 03:30)");
}

// Starts of the program, each with a fresh keeper of the last run over the same preferences.
class MissedAtStart : public StoredRemindersTest {
protected:
    // A new keeper each time has nothing in memory from the run before, so what it knows of the
    // last run must come from the preferences. Earlier keepers stay alive in the list until the
    // test ends.
    void start() {
        keepers.push_back(std::make_unique<LastRunKeeper>(*preferences, clock));
        runTask(reminders::raiseMissedReminders(&graph.database.query(), &notifications,
                                                keepers.back().get(), &clock));
    }
    QStringList shownBodies() const {
        QStringList bodies;
        for (const DesktopNotification& shown : notifier.shown)
            bodies.append(shown.title + ": " + shown.body.value_or("<none>"));
        return bodies;
    }
    std::vector<std::unique_ptr<LastRunKeeper>> keepers;
};

TEST_F(MissedAtStart, occurrencesSinceTheLastRunAreRaisedOnceAndNeverAgain) {
    store({.id = "daily", .title = "Plants", .body = "Water", .rule = "DAILY"});
    store({.id = "once",
           .title = "Dentist",
           .body = "",
           .rule = "ONCE",
           .hour = "15",
           .year = "2025",
           .month = "3",
           .day = "11"});
    store({.id = "off", .title = "Off", .rule = "DAILY", .isActive = "0"});

    start(); // the first run has nothing to look back to
    EXPECT_TRUE(notifier.shown.isEmpty());
    // Stored in UTC: the fixture's clock stands at 08:00 in Berlin, which is one hour ahead in
    // winter. The later 10:00 is stored as 09:00 for the same reason.
    EXPECT_EQ(preferences->getString(prefkeys::kLastRunTime), "2025-03-10T07:00:00.000Z");

    clock.setNow(berlinAt(2025, 3, 12, 10, 0));
    start();
    // The window runs from 08:00 on the 10th to 10:00 on the 12th and holds three daily moments
    // and one once-off. They are raised by moment, so the dentist at 15:00 on the 11th comes
    // between two of the daily ones. The inactive reminder adds nothing.
    EXPECT_EQ(shownBodies(), QStringList({"Plants: Water\n\n(missed at 2025-03-10 09:00)",
                                          "Plants: Water\n\n(missed at 2025-03-11 09:00)",
                                          "Dentist: (missed at 2025-03-11 15:00)",
                                          "Plants: Water\n\n(missed at 2025-03-12 09:00)"}));
    EXPECT_EQ(preferences->getString(prefkeys::kLastRunTime), "2025-03-12T09:00:00.000Z");

    // A restart soon after repeats nothing; a later one raises only what came due since.
    clock.setNow(berlinAt(2025, 3, 12, 11, 0));
    start();
    // Still the four from before: the last start moved the stored moment to 10:00, past that day's
    // 09:00.
    EXPECT_EQ(notifier.shown.size(), 4);
    clock.setNow(berlinAt(2025, 3, 13, 9, 30));
    start();
    ASSERT_EQ(notifier.shown.size(), 5);
    EXPECT_EQ(notifier.shown.last().body, "Water\n\n(missed at 2025-03-13 09:00)");
}

TEST_F(MissedAtStart, aReminderShownJustBeforeTheProgramStoppedIsNotMissed) {
    store({.rule = "DAILY"});
    start();
    // Switching the reminder on arms its alarm, so the 09:00 showing below comes from the running
    // program and not from the look-back.
    toggle(StoredReminder().id, true);
    // Shown at 09:00; the program stops a few seconds later, long before a minute is up.
    ASSERT_TRUE(fireAt(berlinAt(2025, 3, 10, 9, 0), 1));
    clock.setNow(berlinAt(2025, 3, 10, 9, 0).addSecs(5));
    // Lets pending events run, so that whatever the showing sets off is finished before the next
    // start reads the preferences.
    processEventsFor(std::chrono::milliseconds(20));

    clock.setNow(berlinAt(2025, 3, 10, 18, 0));
    start();
    // If the showing had not moved the stored moment on, the last run would still be 08:00, and
    // the evening start would raise 09:00 a second time.
    EXPECT_EQ(notifier.shown.size(), 1);
}

TEST_F(MissedAtStart, theMomentIsKeptWhileTheProgramRuns) {
    LastRunKeeper keeper(*preferences, clock);
    // The short interval stands in for the normal pace of saving, so the keeper picks up the new
    // clock time within the wait.
    keeper.keepWhileRunning(notifications, std::chrono::milliseconds(5));
    clock.setNow(berlinAt(2025, 3, 10, 8, 3));
    EXPECT_TRUE(waitUntil(
        [&] { return keeper.lastRun() == std::optional<QDateTime>(berlinAt(2025, 3, 10, 8, 3)); }));
}

TEST_F(MissedAtStart, anUnreadableLastRunCountsAsAFirstRun) {
    store({.rule = "DAILY"});
    // Text that is not a time must neither stop the start nor open a window. Nothing is raised,
    // although the daily 09:00 has passed, and the bad value is replaced by the present moment.
    preferences->setString(prefkeys::kLastRunTime, "yesterday");
    clock.setNow(berlinAt(2025, 3, 12, 10, 0));
    start();
    EXPECT_TRUE(notifier.shown.isEmpty());
    EXPECT_EQ(preferences->getString(prefkeys::kLastRunTime), "2025-03-12T09:00:00.000Z");
}

} // namespace
