/*
 * Checks saving and opening in the editor controller against a real database file: what a save
 * writes, when it is skipped, and how it ends when the write fails or the screen has gone.
 * Failures come from inside the database, either from a trigger that aborts inserts or from a file
 * layer that refuses writes, so the controller meets them as real errors. Tests about overlap hold
 * the database thread, act while the save waits, and release it before waiting for the end.
 * Results are read from the table, the recorded messages, the count of closings and the isSaving()
 * values seen at each change.
 */
#include "editor_fixture.h"

#include "support/file_fault_vfs.h"

namespace {

using testsupport::runTask;

// Every connection of this program goes through the file-fault VFS, which passes everything
// through until a test fills the disk.
const bool kFileFaultsInstalled = (filefaults::install(), true);

RichDocument deltaOf(const char* json) {
    return RichDocument::fromJsonText(QString::fromUtf8(json));
}

TEST_F(EditorTest, savingStoresTheDocumentWithTheTrimmedShareTextAndClosesWithTrue) {
    database.prepareFile({"INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRY_TYPE, "
                          "ISDIRTY) VALUES ('17', 'old text', 0, 0)"});
    struct Case {
        EditorParameters parameters;
        QString shareWith;
        QString expectedId; // the row the save lands in
        QString expectedType;
    };
    // Between them the cases fix the stored type codes, 1 for a task and 0 for a journal entry.
    const Case cases[] = {
        // A new task gets a row of its own.
        {{std::nullopt, std::nullopt, "2025-03-01", EntryType::Task, std::nullopt},
         "  ann@example.test ", "", "1"},
        // An existing entry is written over, under its own id.
        {{"17", "old text", "2025-03-01", EntryType::Journal, "bob"}, "bob", "17", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedId.toStdString());
        screen.closedSaved = 0;
        savingSeen.clear();
        EditorController& editor = open(c.parameters);
        runTask(editor.save(deltaOf(R"([{"insert":"Buy "},{"insert":"milk","attributes":{"bold":true}},{"insert":"\n","attributes":{"list":"unchecked"}}])"),
                            c.shareWith));
        EXPECT_EQ(screen.closedSaved, 1);
        // Exactly two change signals per save, one when it starts and one when it ends; a further
        // signal would lengthen the list.
        EXPECT_EQ(savingSeen, QList<bool>({true, false}));
        EXPECT_FALSE(editor.isSaving());
        // The id of a new entry is not known beforehand, so its row is found as the one that is
        // not 17.
        const QString where = c.expectedId.isEmpty() ? QStringLiteral("ENTRYID <> '17'")
                                                     : "ENTRYID = '" + c.expectedId + "'";
        const auto column = [&](const QString& name) {
            return database.column("SELECT " + name + " FROM JOURNAL_ENTRIES WHERE " + where);
        };
        EXPECT_EQ(
            column("ENTRYCONTENT"),
            QStringList(
                R"([{"insert":"Buy "},{"insert":"milk","attributes":{"bold":true}},{"insert":"\n","attributes":{"list":"unchecked"}}])"));
        // Comparing with a one-element list also proves that just one row matched.
        EXPECT_EQ(column("ASSIGNED_TO"), QStringList(c.shareWith.trimmed()));
        EXPECT_EQ(column("ENTRY_TYPE"), QStringList(c.expectedType));
        // Row 17 began with ISDIRTY 0, so here the save itself must have set the mark.
        EXPECT_EQ(column("ISDIRTY"), QStringList("1"));
        // Only the day is compared. With no row, value(0) yields an empty string and the check
        // fails without an index out of range.
        EXPECT_TRUE(column("ENTRYDATE").value(0).startsWith("2025-03-01"));
    }
    // Row 17 and the new task: writing over 17 added no third row.
    EXPECT_EQ(stored("COUNT(*)"), QStringList("2"));
    EXPECT_TRUE(screen.briefs.isEmpty());
}

// A document of nothing but line breaks counts as empty, even when a line carries a bullet, and
// share text beside it does not make it worth saving.
TEST_F(EditorTest, emptyDocumentsAreNotSaved) {
    EditorController& editor = open({std::nullopt, std::nullopt, "2025-03-01",
                                     EntryType::Journal, std::nullopt});
    for (const char* content : {R"([{"insert":"\n"}])",
                                R"([{"insert":"\n","attributes":{"list":"bullet"}}])",
                                R"([{"insert":"\n"},{"insert":"\n"}])"}) {
        SCOPED_TRACE(content);
        runTask(editor.save(deltaOf(content), "ann"));
    }
    EXPECT_TRUE(stored("ENTRYID").isEmpty());
    EXPECT_EQ(screen.closedSaved, 0);
    // The save returns before it turns isSaving() on, so the screen never sees a change.
    EXPECT_TRUE(savingSeen.isEmpty());
    EXPECT_TRUE(screen.briefs.isEmpty());
}

TEST_F(EditorTest, aSecondPressWhileSavingStartsNoSecondSave) {
    EditorController& editor = openNew();
    // Without the hold the first save might finish before the second press, and then a second save
    // would be legitimate.
    DatabaseHold hold(database.database());
    editor.tasks().start(editor.save(deltaOf(R"([{"insert":"Once\n"}])"), QString()));
    ASSERT_TRUE(editor.isSaving());
    editor.tasks().start(editor.save(deltaOf(R"([{"insert":"Twice\n"}])"), QString()));
    hold.release();
    // idle() waits for both started tasks, so a second write, had there been one, would be in the
    // table by now.
    runTask(editor.tasks().idle());
    EXPECT_EQ(stored("ENTRYCONTENT"), QStringList(R"([{"insert":"Once\n"}])"));
    EXPECT_EQ(screen.closedSaved, 1);
}

TEST_F(EditorTest, aFailedSaveKeepsTheScreenOpenAndCanBeRetried) {
    database.prepareFile({"CREATE TRIGGER refuse BEFORE INSERT ON JOURNAL_ENTRIES BEGIN "
                          "SELECT RAISE(ABORT, 'refused'); END"});
    // The entry is new, so its save is an INSERT and runs into the trigger.
    EditorController& editor = openNew();
    runTask(editor.save(deltaOf(R"([{"insert":"Keep me\n"}])"), QString()));
    EXPECT_EQ(screen.briefs, QList<ScriptedAsker::Brief>({{"Error saving entry.", BriefTone::Plain,
                                                          ScreenAsker::kBriefDurationMs}}));
    EXPECT_EQ(screen.closedSaved, 0);
    EXPECT_FALSE(editor.isSaving());
    EXPECT_TRUE(stored("ENTRYID").isEmpty());

    database.prepareFile({"DROP TRIGGER refuse"});
    // The same controller is used again: the failed save must have cleared isSaving(), or this
    // press would be ignored like a second one.
    runTask(editor.save(deltaOf(R"([{"insert":"Keep me\n"}])"), QString()));
    EXPECT_EQ(stored("ENTRYCONTENT"), QStringList(R"([{"insert":"Keep me\n"}])"));
    EXPECT_EQ(screen.closedSaved, 1);
}

// A disk that is full when Save is pressed: the screen says so and stays open, the stored entry
// keeps its text and its dirty mark from an edit not synced yet, and Save works once there is room.
TEST_F(EditorTest, aSaveOnAFullDiskKeepsWhatWasStoredAndCanBeRetried) {
    // The flag is initialised by calling filefaults::install(), so the layer is in place before
    // the fixture opens its database.
    ASSERT_TRUE(kFileFaultsInstalled);
    database.prepareFile({"INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRY_TYPE, "
                          "ISDIRTY) VALUES ('17', 'earlier edit', 0, 1)"});
    struct Case {
        EditorParameters parameters;
        QString savedId; // the row the retry lands in; "" for a new one
    };
    const Case cases[] = {
        {{"17", "earlier edit", "2025-03-01", EntryType::Journal, std::nullopt}, "17"},
        {{std::nullopt, std::nullopt, "2025-03-01", EntryType::Journal, std::nullopt}, ""},
    };
    const char* text = R"([{"insert":"Keep me\n"}])";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.savedId.toStdString());
        screen.briefs.clear();
        screen.closedSaved = 0;
        // The first case's retry leaves "Keep me" in row 17, so its text is put back for the
        // second case. ISDIRTY needs no reset, as it is 1 after either outcome.
        database.prepareFile({"DELETE FROM JOURNAL_ENTRIES WHERE ENTRYID <> '17'",
                              "UPDATE JOURNAL_ENTRIES SET ENTRYCONTENT = 'earlier edit'"});
        EditorController& editor = open(c.parameters);

        // The fault covers the save alone. It has to be lifted before the checks and before the
        // next case prepares its rows.
        filefaults::failWritesFromNow();
        runTask(editor.save(deltaOf(text), QString()));
        filefaults::reset();
        EXPECT_EQ(screen.briefs,
                  QList<ScriptedAsker::Brief>({{"Error saving entry.", BriefTone::Plain,
                                                ScreenAsker::kBriefDurationMs}}));
        EXPECT_EQ(screen.closedSaved, 0);
        // SQLite answers with the single row "ok" when the broken-off write left the file
        // consistent.
        EXPECT_EQ(database.column("PRAGMA integrity_check"), QStringList("ok"));
        // For the new entry the one-element list also shows that no partial row was added beside
        // 17.
        EXPECT_EQ(stored("ENTRYCONTENT || '|' || ISDIRTY"), QStringList("earlier edit|1"));

        runTask(editor.save(deltaOf(text), QString()));
        EXPECT_EQ(screen.closedSaved, 1);
        const QString where = c.savedId.isEmpty() ? QStringLiteral("ENTRYID <> '17'")
                                                  : "ENTRYID = '" + c.savedId + "'";
        EXPECT_EQ(database.column("SELECT ENTRYCONTENT || '|' || ISDIRTY FROM JOURNAL_ENTRIES "
                                  "WHERE " +
                                  where),
                  QStringList(QString::fromUtf8(text) + "|1"));
    }
}

// Leaving the screen does not cancel the write: "Late" is stored unless the trigger refuses it.
// What must stay away is the effect on the screen, both the closing after a success and the
// message after a failure.
TEST_F(EditorTest, aSaveThatEndsAfterTheScreenWentAwayFinishesSilently) {
    struct Case {
        const char* name;
        bool refused;   // the write fails
        bool destroyed; // the controller is gone, not only closed
    };
    for (const Case c : {Case{"closed", false, false}, Case{"closed, refused", true, false},
                         Case{"destroyed", false, true}}) {
        SCOPED_TRACE(c.name);
        // Clears what the round before left behind; the trigger exists only after the refused
        // case, hence IF EXISTS.
        database.prepareFile({"DELETE FROM JOURNAL_ENTRIES", "DROP TRIGGER IF EXISTS refuse"});
        if (c.refused)
            database.prepareFile({"CREATE TRIGGER refuse BEFORE INSERT ON JOURNAL_ENTRIES BEGIN "
                                  "SELECT RAISE(ABORT, 'refused'); END"});
        screen.briefs.clear();
        EditorController& editor = openNew();
        DatabaseHold hold(database.database());
        // The task is held here and not by the controller's own task list, so it can outlive the
        // controller in the destroyed case.
        QCoro::Task<> saving = editor.save(deltaOf(R"([{"insert":"Late\n"}])"), QString());
        ASSERT_TRUE(editor.isSaving());
        // From here on `editor` refers to a deleted object in this case, which is why the last
        // check goes through the `controller` pointer.
        if (c.destroyed)
            controller.reset();
        else
            editor.close();
        // Has to come before runTask(), since the save cannot finish while the database thread is
        // held.
        hold.release();
        runTask(std::move(saving));
        EXPECT_EQ(stored("ENTRYCONTENT"),
                  c.refused ? QStringList() : QStringList(R"([{"insert":"Late\n"}])"));
        EXPECT_EQ(screen.closedSaved, 0) << "a closed editor must not close the next screen";
        EXPECT_TRUE(screen.briefs.isEmpty());
        if (controller) {
            EXPECT_FALSE(controller->isSaving());
        }
    }
}

// No row with id 3 is stored: both values come from the parameters alone and can be read right
// after opening. Missing content becomes a document of one line break, and a missing share text
// becomes an empty string.
TEST_F(EditorTest, opensWithTheStoredContentAndShareText) {
    struct Case {
        std::optional<QString> content;
        std::optional<QString> assignedTo;
        std::string document;
        QString shareText;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, R"([{"insert":"\n"}])", ""},
        {R"([{"insert":"Hi","attributes":{"bold":true}},{"insert":"\n"}])", "ann",
         R"([{"insert":"Hi","attributes":{"bold":true}},{"insert":"\n"}])", "ann"},
        {"plain\r\ntext", std::nullopt, R"([{"insert":"plain\ntext\n\n"}])", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        EditorController& editor =
            open({"3", c.content, "2025-03-01", EntryType::Journal, c.assignedTo});
        EXPECT_EQ(editor.initialDocument().toJson(), c.document);
        EXPECT_EQ(editor.initialShareText(), c.shareText);
    }
}

} // namespace
