/*
 * Runs savePrompt() from an editor's values through to the stored row, the armed notifications and
 * the message shown to the user. Each test creates the schema first, stores an old version of the
 * reminder where one is needed, and may add a trigger that makes the write fail. The save, the
 * set-up helpers and the checks share the fixture's database, clock and notifications, so what the
 * set-up arms is what the save must deal with.
 */
#include "reminders/prompt_saver.h"

#include "reminders/reminder_record.h"
#include "reminders/reminder_switch.h"
#include "support/run_task.h"
#include "support/scripted_asker.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

using reminders::PromptEditor;
using testsupport::runTask;

namespace {

// Joins a row into one text for a single comparison. Shift and calendar share a field, as do the
// active and dirty flags: "01|11" means no shift, on the calendar, active and dirty. A NULL in any
// joined column makes the whole text NULL, so the listed columns must all be filled.
const QString kRow =
    "SELECT REMINDERID || '|' || TITLE || '|' || BODY || '|' || HOUR || ':' || MINUTE || '|' || "
    "RECURRENCE_RULE || '|' || TARGET_YEAR || '-' || TARGET_MONTH || '-' || TARGET_DAY || '|' || "
    "WEEKDAYS || '|' || SHIFT_TO_FRIDAY || SHOW_ON_CALENDAR || '|' || IS_ACTIVE || ISDIRTY || '|' "
    "|| SYNC_FLAGS || '|' || UPDATEDAT FROM USER_REMINDERS ORDER BY REMINDERID";

// Saving from the editor dialog on a real database, Wednesday 4 December 2024, 10:00 in Berlin
// (before the moments of the other tests here, whose row ids are compared exactly).
class PromptSaverTest : public testing::Test {
protected:
    // Declared before the graph, so it is in place while the graph is built and is destroyed after
    // it.
    TempSettingsScope settingsScope;
    testsupport::ServiceGraph graph{[] {
        testsupport::ServiceGraphSetup setup;
        // In December this is 09:00 UTC, the time that the expected UPDATEDAT values show.
        setup.now = QDateTime(QDate(2024, 12, 4), QTime(10, 0), QTimeZone("Europe/Berlin"));
        return setup;
    }()};
    ScriptedAsker asker;

    reminders::PromptServices services() {
        return {graph.database.query(), *graph.notifications, *graph.clock, asker};
    }
    // Without an existing record the save inserts a row; with one it updates that row. False means
    // the write failed.
    bool save(const PromptEditor& editor, std::optional<ReminderRecord> existing = std::nullopt) {
        return runTask(reminders::savePrompt(services(), editor.storedPrompt(), existing));
    }
    QStringList rows() const { return graph.database.column(kRow); }

    // A stored once-off reminder on 6 December 2024 at 07:30, as the reminders screen reads it.
    ReminderRecord storeOnce(const QString& id, bool active, const QString& flags) {
        // This row and the record below describe the same reminder and must be kept in step. The
        // old UPDATEDAT and the ISDIRTY of 0 make a save's own values stand out, and 6 December
        // lies after the fixture's clock, so the reminder can still be armed.
        graph.database.prepareFile(
            {QString("INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, "
                     "RECURRENCE_RULE, TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, "
                     "SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, IS_ACTIVE, UPDATEDAT, ISDIRTY, "
                     "SYNC_FLAGS) VALUES ('%1', 'Rent', 'Pay', 7, 30, 'ONCE', 2024, 12, 6, '', 0, "
                     "1, %2, '2024-01-01T00:00:00', 0, '%3')")
                 .arg(id, active ? "1" : "0", flags)});
        QHash<QString, QString> row{{"REMINDERID", id},     {"TITLE", "Rent"},
                                    {"BODY", "Pay"},        {"HOUR", "7"},
                                    {"MINUTE", "30"},       {"RECURRENCE_RULE", "ONCE"},
                                    {"TARGET_YEAR", "2024"}, {"TARGET_MONTH", "12"},
                                    {"TARGET_DAY", "6"},    {"WEEKDAYS", ""},
                                    {"SHIFT_TO_FRIDAY", "0"}, {"SHOW_ON_CALENDAR", "1"},
                                    {"IS_ACTIVE", active ? "1" : "0"}, {"SYNC_FLAGS", flags}};
        return reminderFromRow(row);
    }
    void armedOnce(const ReminderRecord& reminder) {
        QList<ReminderRecord> one{reminder};
        runTask(ReminderSwitch(graph.database.query(), *graph.notifications, *graph.clock)
                    ._togglePrompt(&one, 0, true));
    }
    QList<QDateTime> pendingMoments() const {
        QList<QDateTime> moments;
        for (const qint64 id : graph.notifications->pendingIds())
            moments.append(*graph.notifications->pendingMoment(id));
        return moments;
    }
    // The trigger fires on any update that sets TITLE, even to the same value, and its message
    // becomes the database error. An update of the active flag alone still goes through. The
    // message is put into the SQL as it is, so it must not contain a single quote.
    void failUpdatesOfTheTitle(const char* message) {
        graph.database.prepareFile(
            {QString("CREATE TRIGGER refuse BEFORE UPDATE OF TITLE ON USER_REMINDERS BEGIN "
                     "SELECT RAISE(ABORT, '%1'); END")
                 .arg(message)});
    }
};

TEST_F(PromptSaverTest, aNewReminderIsInsertedActiveAndArmed) {
    graph.createStartupSchema();
    PromptEditor editor = PromptEditor::forNew(QDate(2024, 12, 5));
    editor.setTitle("  Rent ");

    EXPECT_TRUE(save(editor));

    // The id is the moment in microseconds (one later when another id took that microsecond).
    const QStringList stored = rows();
    ASSERT_EQ(stored.size(), 1);
    // The id can differ by some microseconds from run to run, so it is checked as a range and the
    // rest of the row exactly.
    const qint64 id = stored.first().section('|', 0, 0).toLongLong();
    EXPECT_GE(id, graph.clock->microsecondsSinceEpoch());
    EXPECT_LT(id, graph.clock->microsecondsSinceEpoch() + 1000);
    EXPECT_EQ(stored.first().section('|', 1),
              "Rent||9:0|ONCE|2024-12-5||01|11|000000000000000|2024-12-04T09:00:00");
    EXPECT_EQ(pendingMoments(),
              QList<QDateTime>{QDateTime(QDate(2024, 12, 5), QTime(9, 0), QTimeZone("Europe/Berlin"))});
    EXPECT_TRUE(asker.briefs.isEmpty());
}

TEST_F(PromptSaverTest, anEditedReminderKeepsItsIdAndFlagsAndIsSwitchedOnAgain) {
    graph.createStartupSchema();
    const ReminderRecord existing = storeOnce("17", false, "100000000000000");
    PromptEditor editor = PromptEditor::forEdit(existing, QDate(2024, 12, 4));
    editor.setTitle("Rent due");
    // The old rule has no weekdays, so Weekly begins with Monday and the tap on 5 gives "1,5". The
    // change of kind also turns the calendar flag off.
    editor.chooseRepeat("Weekly");
    editor.tapWeeklyChip(5);

    EXPECT_TRUE(save(editor, existing));

    // The id and sync flags come from the old row, while active, dirty and UPDATEDAT are written
    // anew.
    EXPECT_EQ(rows(), QStringList("17|Rent due|Pay|7:30|WEEKLY|2024-1-1|1,5|00|11|"
                                  "100000000000000|2024-12-04T09:00:00"));
    EXPECT_TRUE(asker.briefs.isEmpty());
}

TEST_F(PromptSaverTest, savingAnUnchangedThirdWeekdayRuleKeepsIt) {
    graph.createStartupSchema();
    graph.database.prepareFile(
        {"INSERT INTO USER_REMINDERS (REMINDERID, TITLE, HOUR, MINUTE, RECURRENCE_RULE, "
         "TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, IS_ACTIVE) VALUES ('8', 'Club', 19, 0, "
         "'MONTHLY_NTH', 2025, 1, 3, '2', 1)"});
    ReminderRecord existing = reminderFromRow({{"REMINDERID", "8"},
                                               {"TITLE", "Club"},
                                               {"HOUR", "19"},
                                               {"MINUTE", "0"},
                                               {"RECURRENCE_RULE", "MONTHLY_NTH"},
                                               {"TARGET_YEAR", "2025"},
                                               {"TARGET_MONTH", "1"},
                                               {"TARGET_DAY", "3"},
                                               {"WEEKDAYS", "2"},
                                               {"IS_ACTIVE", "1"}});

    EXPECT_TRUE(save(PromptEditor::forEdit(existing, QDate(2024, 12, 4)), existing));
    // Reads a few columns and not kRow, because the insert above leaves out others, such as BODY,
    // that may be NULL.
    EXPECT_EQ(graph.database.column("SELECT RECURRENCE_RULE || ' ' || TARGET_DAY || ' ' || "
                                    "WEEKDAYS || ' ' || IS_ACTIVE FROM USER_REMINDERS"),
              QStringList("MONTHLY_NTH 3 2 1"));
}

// The old version's notifications are cancelled before the write; when the write fails, the
// stored row is untouched, its notifications are armed again and the error is shown.
TEST_F(PromptSaverTest, aFailedWriteSwitchesTheOldVersionBackOnAndSaysSo) {
    graph.createStartupSchema();
    const ReminderRecord existing = storeOnce("17", true, "000000000000000");
    armedOnce(existing);
    const QList<QDateTime> armed = pendingMoments();
    // Two empty lists would also be equal, so the comparison after the save needs a notification
    // to exist here.
    ASSERT_EQ(armed.size(), 1);
    failUpdatesOfTheTitle("disk is full");

    PromptEditor editor = PromptEditor::forEdit(existing, QDate(2024, 12, 4));
    editor.setTitle("Rent due");
    EXPECT_FALSE(save(editor, existing));

    EXPECT_EQ(graph.database.column("SELECT TITLE || ' ' || IS_ACTIVE FROM USER_REMINDERS"),
              QStringList("Rent 1"));
    EXPECT_EQ(pendingMoments(), armed);
    EXPECT_EQ(asker.briefs, QList<ScriptedAsker::Brief>({{"Error saving reminder: disk is full",
                                                          BriefTone::Error, 4000}}));
}

TEST_F(PromptSaverTest, aFailedWriteLeavesAReminderThatWasOffOff) {
    graph.createStartupSchema();
    const ReminderRecord existing = storeOnce("17", false, "000000000000000");
    failUpdatesOfTheTitle("locked");

    // The editor changes nothing, yet the save still writes TITLE, so the trigger refuses it.
    EXPECT_FALSE(save(PromptEditor::forEdit(existing, QDate(2024, 12, 4)), existing));

    EXPECT_EQ(graph.database.column("SELECT IS_ACTIVE FROM USER_REMINDERS"), QStringList("0"));
    // Restoring the old version must respect that it was off; arming it would notify for an
    // inactive reminder.
    EXPECT_TRUE(graph.notifications->pendingIds().isEmpty());
    ASSERT_EQ(asker.briefs.size(), 1);
    EXPECT_EQ(asker.briefs.first().text, "Error saving reminder: locked");
}

TEST_F(PromptSaverTest, aFailedInsertIsShownAndStoresNothing) {
    graph.createStartupSchema();
    graph.database.prepareFile({"CREATE TRIGGER refuse BEFORE INSERT ON USER_REMINDERS BEGIN "
                                "SELECT RAISE(ABORT, 'read-only'); END"});
    PromptEditor editor = PromptEditor::forNew(QDate(2024, 12, 5));
    editor.setTitle("Rent");

    EXPECT_FALSE(save(editor));

    // A notification armed without a stored row would belong to no reminder, so both must be
    // empty.
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(graph.notifications->pendingIds().isEmpty());
    EXPECT_EQ(asker.briefs, QList<ScriptedAsker::Brief>(
                                {{"Error saving reminder: read-only", BriefTone::Error, 4000}}));
}

} // namespace
