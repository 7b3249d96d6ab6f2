/*
 * Checks how a completed repeating task leads to its next occurrence: the date rule, the rewriting
 * of alarm tags in the text, then the whole path on a test database. On that path the next date is
 * worked out, the new row is inserted, and its notification is scheduled under a hash of the new
 * row's id. Completing from the card also hides the old row in the same write. The clock is set by
 * hand, so stamps, ids and overdue decisions are predictable.
 */
#include "reminders/notification_ids.h"
#include "reminders/notification_service.h"
#include "reminders/recurrence_engine.h"
#include "support/console_capture.h"
#include "support/database_fixture.h"
#include "support/notifier_doubles.h"
#include "support/run_task.h"
#include "support/settable_clock.h"

#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

QDateTime berlin(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone("Europe/Berlin"));
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct NextDateCase {
    const char* name;
    QDateTime date;
    const char* rule;
    // 0 keeps a weekend date, 1 moves it back to Friday and 2 forward to Monday; the unknown 3
    // keeps it too. It acts on MONTHLY, while DAILY ignores it: Friday 14 March gives Saturday
    // even with 1.
    int weekendBehaviour;
    QDateTime expected;
};

class CalculateNextDate : public testing::TestWithParam<NextDateCase> {};

TEST_P(CalculateNextDate, givesTheNextOccurrence) {
    const NextDateCase& c = GetParam();
    const QDateTime next = RecurrenceEngine::_calculateNextDate(c.date, c.rule, c.weekendBehaviour);
    EXPECT_EQ(next, c.expected) << next.toString(Qt::ISODateWithMs).toStdString();
    // The same instant is not enough: the wall clock is what the stored date shows.
    EXPECT_EQ(next.toString(Qt::ISODateWithMs), c.expected.toString(Qt::ISODateWithMs));
}

// MONTHLY steps by the calendar: the day is clamped to the month's length and the seconds are
// dropped, so 31 January 9:30:45 gives 28 February 9:30:00. A weekend move counts calendar days
// too, so Sunday 26 October goes to Friday the 24th still at 10:00, although the clocks change on
// the 26th. DAILY and WEEKLY add elapsed time instead: 29 March 10:00 plus 24 hours is 30 March
// 11:00 in summer time. Rules that match none of these, such as "daily" or "YEARLY", return the
// date unchanged.
INSTANTIATE_TEST_SUITE_P(
    Rules, CalculateNextDate,
    testing::Values(
        NextDateCase{"monthlyClampsToFebruary", berlin(2025, 1, 31, 9, 30, 45), "MONTHLY", 0,
                     berlin(2025, 2, 28, 9, 30)},
        NextDateCase{"monthlyClampsToLeapFebruary", berlin(2024, 1, 31, 9, 30, 45), "MONTHLY", 0,
                     berlin(2024, 2, 29, 9, 30)},
        NextDateCase{"monthlyClampsToApril", berlin(2025, 3, 31, 8, 0), "MONTHLY", 0,
                     berlin(2025, 4, 30, 8, 0)},
        NextDateCase{"monthlyDropsFractions", berlin(2025, 1, 15, 9, 30, 45, 123), "MONTHLY", 0,
                     berlin(2025, 2, 15, 9, 30)},
        NextDateCase{"monthlyIntoNextYear", berlin(2025, 12, 15, 10, 0), "MONTHLY", 0,
                     berlin(2026, 1, 15, 10, 0)},
        NextDateCase{"saturdayKept", berlin(2025, 2, 15, 10, 0), "MONTHLY", 0,
                     berlin(2025, 3, 15, 10, 0)},
        NextDateCase{"saturdayToFriday", berlin(2025, 2, 15, 10, 0), "MONTHLY", 1,
                     berlin(2025, 3, 14, 10, 0)},
        NextDateCase{"saturdayToMonday", berlin(2025, 2, 15, 10, 0), "MONTHLY", 2,
                     berlin(2025, 3, 17, 10, 0)},
        NextDateCase{"sundayToFriday", berlin(2025, 2, 16, 10, 0), "MONTHLY", 1,
                     berlin(2025, 3, 14, 10, 0)},
        NextDateCase{"sundayToMonday", berlin(2025, 2, 16, 10, 0), "MONTHLY", 2,
                     berlin(2025, 3, 17, 10, 0)},
        NextDateCase{"unknownBehaviourKeepsWeekend", berlin(2025, 2, 15, 10, 0), "MONTHLY", 3,
                     berlin(2025, 3, 15, 10, 0)},
        NextDateCase{"weekendMoveKeepsTimeAcrossAutumnChange", berlin(2025, 9, 26, 10, 0),
                     "MONTHLY", 1, berlin(2025, 10, 24, 10, 0)},
        NextDateCase{"weekendMoveKeepsTimeAcrossSpringChange", berlin(2026, 2, 28, 10, 0),
                     "MONTHLY", 2, berlin(2026, 3, 30, 10, 0)},
        NextDateCase{"dailyFridayGivesSaturday", berlin(2025, 3, 14, 10, 0, 5, 250), "DAILY", 1,
                     berlin(2025, 3, 15, 10, 0, 5, 250)},
        NextDateCase{"dailyAddsElapsedTimeAcrossSpringChange", berlin(2025, 3, 29, 10, 0), "DAILY",
                     0, berlin(2025, 3, 30, 11, 0)},
        NextDateCase{"weeklyAddsElapsedTimeAcrossSpringChange", berlin(2025, 3, 27, 10, 0),
                     "WEEKLY", 0, berlin(2025, 4, 3, 11, 0)},
        NextDateCase{"lowerCaseRuleKeepsTheDate", berlin(2025, 3, 14, 10, 0), "daily", 0,
                     berlin(2025, 3, 14, 10, 0)},
        NextDateCase{"yearlyKeepsTheDate", berlin(2025, 3, 14, 10, 0), "YEARLY", 0,
                     berlin(2025, 3, 14, 10, 0)}),
    [](const testing::TestParamInfo<NextDateCase>& info) { return std::string(info.param.name); });

// The date inside a tag changes and a time after it stays, even an unpadded 8:00. A tag needs the
// capital A, a space after the colon and a four-digit year in ASCII digits, so the other spellings
// pass through untouched.
TEST(AlarmTags, everyTagDateIsRewrittenAndTheRestKept) {
    const QDate next(2025, 2, 28);
    const std::vector<std::pair<QString, QString>> cases = {
        {"Pay rent [Alarm: 2025-01-31 09:00]", "Pay rent [Alarm: 2025-02-28 09:00]"},
        {"[Alarm: 2025-01-31] and [Alarm: 2024-12-01 8:00]",
         "[Alarm: 2025-02-28] and [Alarm: 2025-02-28 8:00]"},
        {"No tag here", "No tag here"},
        {"[alarm: 2025-01-31] [Alarm:2025-01-31] [Alarm: 25-01-31]",
         "[alarm: 2025-01-31] [Alarm:2025-01-31] [Alarm: 25-01-31]"},
        {QString::fromUtf8("[Alarm: ٢٠٢٥-01-31]"), QString::fromUtf8("[Alarm: ٢٠٢٥-01-31]")},
    };
    for (const auto& [content, expected] : cases)
        EXPECT_EQ(RecurrenceEngine::rewriteAlarmTags(content, next), expected)
            << content.toStdString();
}

// The tag's date is 31 January whatever date is passed, so its replacement is visible. Type and
// weekend are SqlValue so that a test can pass NULL or text in place of the numbers.
KeyedRow completedTask(const QString& rule, const QString& date, SqlValue type = qint64(1),
                       SqlValue weekend = qint64(0)) {
    KeyedRow row;
    row.set("ENTRYCONTENT", QStringLiteral("Pay rent [Alarm: 2025-01-31 09:00]"));
    row.set("ENTRYDATE", date);
    row.set("ENTRY_TYPE", type);
    row.set("RECURRENCE_RULE", rule);
    row.set("WEEKEND_BEHAVIOR", weekend);
    return row;
}

class ProcessCompletedTask : public testing::Test {
protected:
    DatabaseFixture fixture;
    RecordingNotifier notifier;
    RecordingTray tray;
    SettableClock clock{berlin(2025, 2, 1, 12, 0), "Europe/Berlin"};
    NotificationService notifications{notifier, tray, clock};
    ConsoleCapture console;

    void process(KeyedRow task) {
        runTask(RecurrenceEngine::processCompletedTask(std::move(task),
                                                       {fixture.query(), notifications, clock}));
    }
    // Creates the schema, for tests whose code under test never reaches the database.
    void openDatabase() { runTask(fixture.query().arrayQuery("SELECT 1")); }
    // Joining with || gives NULL as soon as one part is NULL, hence the IFNULL around the parent
    // id. Tests split on '|' and count from 0: 2 is the date, 3 the type, 8 the weekend behaviour.
    QStringList rows() const {
        return fixture.column(
            "SELECT ENTRYID || '|' || ENTRYCONTENT || '|' || ENTRYDATE || '|' || ENTRY_TYPE || '|' "
            "|| ISHIDDEN || '|' || ISDIRTY || '|' || UPDATEDAT || '|' || RECURRENCE_RULE || '|' || "
            "WEEKEND_BEHAVIOR || '|' || IFNULL(PARENT_ENTRY_ID, 'none') || '|' || SYNC_FLAGS FROM "
            "JOURNAL_ENTRIES");
    }
};

// The new id is the clock's milliseconds times 1000, and the notification's id is the hash of that
// text. The alarm follows the new entry date, 9:30, and not the tag, whose 09:00 stays as written.
TEST_F(ProcessCompletedTask, insertsTheNextOccurrenceAndSchedulesItsNotification) {
    process(completedTask("MONTHLY", "2025-01-31 09:30:45"));

    const QStringList stored = rows();
    ASSERT_EQ(stored.size(), 1);
    const QStringList columns = stored.first().split('|');
    const QString newId = columns[0];
    EXPECT_EQ(newId, QString::number(berlin(2025, 2, 1, 12, 0).toMSecsSinceEpoch() * 1000));
    EXPECT_EQ(columns.mid(1),
              QStringList({"Pay rent [Alarm: 2025-02-28 09:00]", "2025-02-28 09:30:00", "1", "0",
                           "1", "2025-02-01 12:00:00", "MONTHLY", "0", "none", "000000000000000"}));

    const qint64 notificationId = reminders::notificationIdHash(newId);
    EXPECT_EQ(notifications.pendingIds(), QList<qint64>({notificationId}));
    EXPECT_EQ(notifications.pendingMoment(notificationId), berlin(2025, 2, 28, 9, 30));
    EXPECT_EQ(console.lines().last(),
              "🔁 INFINITE LOOP TRIGGERED: Next occurrence scheduled for 2025-02-28 09:30:00.000");
}

// The clock stands 20 ms before the next occurrence, so the notification appears almost at once.
// Type "0", given as text, selects the diary title, and the click reports the id of the inserted
// row.
TEST_F(ProcessCompletedTask, aJournalNoteIsAnnouncedAsDiaryReminderAndItsClickNamesTheNewRow) {
    clock.setNow(berlin(2025, 3, 15, 9, 59, 59, 980));
    QStringList taps;
    QObject::connect(&notifications, &NotificationService::onNotificationTap,
                     [&](const QString& id) { taps.append(id); });
    process(completedTask("DAILY", "2025-03-14 10:00:00", QStringLiteral("0")));

    ASSERT_TRUE(waitUntil([&] { return notifier.shown.size() == 1; }));
    EXPECT_EQ(notifier.shown.first().title, "Diary Reminder");
    EXPECT_EQ(notifier.shown.first().body, "Pay rent [Alarm: 2025-03-15 09:00]");
    notifier.shown.first().onClicked();
    EXPECT_EQ(taps, QStringList({rows().first().section('|', 0, 0)}));
}

// The word NONE, an empty text, the text "null" and a real NULL each mean no repetition, and
// processing ends before a row is written or a line printed.
TEST_F(ProcessCompletedTask, nonRepeatingRulesDoNothingAtAll) {
    openDatabase();
    for (const SqlValue& rule : {SqlValue(QStringLiteral("NONE")), SqlValue(QString()),
                                 SqlValue(QStringLiteral("null")), SqlValue()}) {
        KeyedRow task = completedTask("x", "2025-01-31 09:30:45");
        task.set("RECURRENCE_RULE", rule);
        process(task);
    }
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(console.lines().isEmpty());
}

// 15 March 2025 is a Saturday, so a behaviour of 1 or 2 would have shown as the 14th or the 17th.
TEST_F(ProcessCompletedTask, missingOrUnparsableNumbersTakeTheirDefaults) {
    process(completedTask("MONTHLY", "2025-02-15 10:00:00", SqlValue(), QStringLiteral("two")));
    const QStringList columns = rows().first().split('|');
    EXPECT_EQ(columns[2], "2025-03-15 10:00:00") << "an unparsable behaviour counts as 0";
    EXPECT_EQ(columns[3], "1") << "a missing type counts as a task";
    EXPECT_EQ(columns[8], "0");
}

// The rule takes one step from the stored date and does not catch up with the clock: 1 January
// plus a week is 8 January, long past on 1 June.
TEST_F(ProcessCompletedTask, anOverdueTaskGetsItsRowButNoNotification) {
    clock.setNow(berlin(2025, 6, 1, 12, 0));
    process(completedTask("WEEKLY", "2025-01-01 08:00:00"));
    EXPECT_EQ(rows().size(), 1);
    EXPECT_TRUE(notifications.pendingIds().isEmpty());
    EXPECT_TRUE(console.contains("❌ ALARM ABORTED: Time is in the past!"));
    EXPECT_EQ(console.lines().last(),
              "🔁 INFINITE LOOP TRIGGERED: Next occurrence scheduled for 2025-01-08 08:00:00.000");
}

// 28 March 2027 has no 02:30, since clocks jump from 2:00 to 3:00. The stored date, the
// notification and the printed line must agree on 03:30.
TEST_F(ProcessCompletedTask, aNextDateInTheSpringForwardHourMovesForwardByTheHour) {
    clock.setNow(berlin(2027, 2, 28, 12, 0));
    process(completedTask("MONTHLY", "2027-02-28 02:30:00"));

    const QStringList columns = rows().first().split('|');
    EXPECT_EQ(columns[1], "Pay rent [Alarm: 2027-03-28 09:00]");
    EXPECT_EQ(columns[2], "2027-03-28 03:30:00");
    const qint64 notificationId = reminders::notificationIdHash(columns[0]);
    EXPECT_EQ(notifications.pendingMoment(notificationId), berlin(2027, 3, 28, 3, 30));
    EXPECT_EQ(console.lines().last(),
              "🔁 INFINITE LOOP TRIGGERED: Next occurrence scheduled for 2027-03-28 03:30:00.000");
}

// The missing 02:30 is read as 03:30 summer time, and the added 24 hours then land on 03:30 the
// next day.
TEST_F(ProcessCompletedTask, aStoredDateInTheSpringForwardHourIsReadAsTheHourAfter) {
    clock.setNow(berlin(2025, 3, 30, 12, 0));
    process(completedTask("DAILY", "2025-03-30 02:30:00"));
    EXPECT_EQ(rows().first().section('|', 2, 2), "2025-03-31 03:30:00");
}

TEST_F(ProcessCompletedTask, anEntryDateThatIsNoDateIsReportedAndInsertsNothing) {
    openDatabase();
    process(completedTask("DAILY", "yesterday"));
    EXPECT_TRUE(rows().isEmpty());
    ASSERT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(console.lines().first().startsWith("💀 RECURRENCE ENGINE CRASHED: "));
}

// The table is made beforehand with its id column alone, so the insert fails. Scheduling waits for
// the row, which keeps an alarm from pointing at an entry that does not exist.
TEST_F(ProcessCompletedTask, aFailedInsertIsReportedAndSchedulesNothing) {
    fixture.prepareFile({"CREATE TABLE JOURNAL_ENTRIES (ENTRYID TEXT PRIMARY KEY)"});
    process(completedTask("DAILY", "2025-03-14 10:00:00"));
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_TRUE(console.lines().last().startsWith("💀 RECURRENCE ENGINE CRASHED: "));
    EXPECT_TRUE(notifications.pendingIds().isEmpty());
}

// Completing from the card: the next occurrence and the hide of the completed row are one write.
class CompleteAndHide : public ProcessCompletedTask {
protected:
    // The schema must exist before the row is added. ISDIRTY starts at 0 so that the hide's mark
    // shows.
    void SetUp() override {
        openDatabase();
        fixture.prepareFile({"INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, "
                             "ENTRY_TYPE, RECURRENCE_RULE, ISDIRTY) VALUES ('7', 'Pay rent "
                             "[Alarm: 2025-01-31 09:00]', '2025-01-31 09:30:45', 1, 'MONTHLY', 0)"});
    }
    void complete(const QString& id, KeyedRow task) {
        runTask(RecurrenceEngine::completeAndHide(id, std::move(task),
                                                  {fixture.query(), notifications, clock}));
    }
    // Each text is id, colon, hidden, dirty, so "7:11" is row 7 hidden and marked dirty. Row 7
    // sorts ahead of the generated id.
    QStringList hiddenAndDirty() const {
        return fixture.column("SELECT ENTRYID || ':' || ISHIDDEN || ISDIRTY FROM JOURNAL_ENTRIES "
                              "ORDER BY ENTRYID = '7' DESC, ENTRYID");
    }
};

// The blanks around the id are deliberate: it must still find row 7.
TEST_F(CompleteAndHide, hidesTheTaskAndInsertsItsNextOccurrenceTogether) {
    complete(" 7 ", completedTask("MONTHLY", "2025-01-31 09:30:45"));
    const QStringList stored = hiddenAndDirty();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0], "7:11");
    EXPECT_TRUE(stored[1].endsWith(":01")) << stored[1].toStdString();
    EXPECT_EQ(fixture.column("SELECT ENTRYDATE FROM JOURNAL_ENTRIES WHERE ENTRYID <> '7'"),
              QStringList{"2025-02-28 09:30:00"});
    EXPECT_EQ(fixture.column("SELECT UPDATEDAT FROM JOURNAL_ENTRIES WHERE ENTRYID = '7'"),
              QStringList{"2025-02-01T12:00:00"});
    EXPECT_EQ(notifications.pendingIds().size(), 1);
}

// The trigger refuses the hide alone, so the insert has to be undone with it. Unlike an unreadable
// date, this error reaches the caller, and no notification is scheduled for the lost row.
TEST_F(CompleteAndHide, aHideThatCannotBeWrittenLeavesNoNextOccurrenceBehind) {
    fixture.prepareFile({"CREATE TRIGGER refuse_hide BEFORE UPDATE OF ISHIDDEN ON JOURNAL_ENTRIES "
                         "BEGIN SELECT RAISE(ABORT, 'disk refused'); END"});
    EXPECT_ANY_THROW(complete("7", completedTask("MONTHLY", "2025-01-31 09:30:45")));
    EXPECT_EQ(hiddenAndDirty(), QStringList{"7:00"});
    EXPECT_TRUE(notifications.pendingIds().isEmpty());
}

// An unreadable date is printed and costs the next occurrence alone; the completed row is still
// hidden and marked dirty.
TEST_F(CompleteAndHide, aTaskWithoutANextDateIsStillHidden) {
    complete("7", completedTask("DAILY", "yesterday"));
    EXPECT_EQ(hiddenAndDirty(), QStringList{"7:11"});
    EXPECT_TRUE(console.lines().last().startsWith("💀 RECURRENCE ENGINE CRASHED: "));
}

} // namespace
