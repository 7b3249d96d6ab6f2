/*
 * Checks what opening an AppDatabase does to its file: a new one, an older or newer one, one
 * already at version 10, one whose upgrade fails and one that is no database. The cases mostly
 * prepare a file with plain SQL, run a first statement to trigger the opening, and then inspect
 * the schema, the version and the rows through the fixture. The order matters, because a file
 * prepared after the first statement would miss the upgrade. The last tests cover the column
 * helper and the rollback of a Transaction.
 */
#include "store/database_error.h"
#include "store/schema.h"
#include "support/console_capture.h"
#include "support/database_fixture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

// Compared as an ordered list, so a column that is added or moved in the schema has to be added or
// moved here too.
const QStringList kEntryColumns = {
    "ENTRYID",         "ENTRYCONTENT", "ENTRYDATE",       "ISHIDDEN",         "UPDATEDAT",
    "ISDIRTY",         "ENTRY_TYPE",   "RECURRENCE_RULE", "WEEKEND_BEHAVIOR", "ASSIGNED_TO",
    "PARENT_ENTRY_ID", "ISDELETED",    "SYNC_FLAGS"};

// The full-text index of the entries, how far it is filled, and the tables SQLite keeps for it.
const QStringList kSearchTables = {"JOURNAL_ENTRIES_SEARCH", "JOURNAL_ENTRIES_SEARCH_STATE",
                                   "JOURNAL_ENTRIES_SEARCH_config",
                                   "JOURNAL_ENTRIES_SEARCH_data", "JOURNAL_ENTRIES_SEARCH_idx"};
// In alphabetical order, because the comparison with the fixture's list depends on order.
const QStringList kSearchTriggers = {"JOURNAL_ENTRIES_SEARCH_DELETE",
                                     "JOURNAL_ENTRIES_SEARCH_INSERT",
                                     "JOURNAL_ENTRIES_SEARCH_UPDATE"};

// Opening is put off until a statement runs, so tests call this before they look at the file. A
// failed ASSERT leaves only this helper, not the calling test.
void openWithFirstStatement(DatabaseFixture& fixture) {
    const SelectResult result = runTask(fixture.database().customSelect("SELECT 1"));
    ASSERT_EQ(result.rows.size(), 1);
    EXPECT_EQ(std::get<qint64>(result.rows[0][0]), 1);
}

TEST(AppDatabaseOpening, constructionDoesNotTouchTheFile) {
    DatabaseFixture fixture;
    fixture.database();
    // Gives any work queued by the construction time to run; without the wait, a delayed opening
    // would go unnoticed.
    testsupport::processEventsFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(QFile::exists(fixture.databasePath()));
}

TEST(AppDatabaseOpening, newFileGetsFourFullTablesAndVersion10WithOnlyTheSearchTriggers) {
    DatabaseFixture fixture;
    openWithFirstStatement(fixture);

    EXPECT_EQ(fixture.userVersion(), 10);
    // Nine tables in all: the four of the application and the five that belong to the search
    // index.
    EXPECT_EQ(fixture.tables(), QStringList({"JOURNAL_ENTRIES"}) + kSearchTables +
                                    QStringList({"USER_REMINDERS", "USER_URLS",
                                                 "VIRTUAL_NOTEBOOKS"}));
    EXPECT_EQ(fixture.columnsOf("JOURNAL_ENTRIES"), kEntryColumns);
    EXPECT_EQ(fixture.columnsOf("USER_REMINDERS"),
              QStringList({"REMINDERID", "TITLE", "BODY", "HOUR", "MINUTE", "RECURRENCE_RULE",
                           "TARGET_YEAR", "TARGET_MONTH", "TARGET_DAY", "WEEKDAYS",
                           "SHIFT_TO_FRIDAY", "SHOW_ON_CALENDAR", "IS_ACTIVE", "UPDATEDAT",
                           "ISDIRTY", "ISDELETED", "SYNC_FLAGS"}));
    EXPECT_EQ(fixture.columnsOf("USER_URLS"), QStringList({"URL_ID", "TITLE", "URL", "UPDATEDAT",
                                                           "ISDIRTY", "ISDELETED", "SYNC_FLAGS"}));
    EXPECT_EQ(fixture.columnsOf("VIRTUAL_NOTEBOOKS"),
              QStringList({"NOTEBOOK_ID", "NAME", "QUERY_PAYLOAD", "ICON", "SORT_ORDER",
                           "UPDATEDAT", "ISDIRTY", "ISDELETED", "SYNC_FLAGS"}));
    EXPECT_EQ(fixture.triggers(), kSearchTriggers);
}

TEST(AppDatabaseOpening, defaultsOfANewFileApplyToInsertedRows) {
    DatabaseFixture fixture;
    // Names only the key, so the other values read below can come from nowhere but the column
    // defaults.
    runTask(fixture.query().execSql("INSERT INTO JOURNAL_ENTRIES (ENTRYID) VALUES ('a')"));
    runTask(fixture.query().execSql("INSERT INTO USER_REMINDERS (REMINDERID) VALUES ('r')"));
    // In SQLite, joining with NULL gives NULL, so a single missing default spoils the whole text
    // instead of just one field.
    EXPECT_EQ(fixture.column("SELECT ISHIDDEN || '|' || ISDIRTY || '|' || ENTRY_TYPE || '|' || "
                             "RECURRENCE_RULE || '|' || WEEKEND_BEHAVIOR || '|' || ISDELETED || "
                             "'|' || SYNC_FLAGS FROM JOURNAL_ENTRIES"),
              QStringList({"0|0|0|NONE|0|0|000000000000000"}));
    EXPECT_EQ(fixture.column("SELECT SHIFT_TO_FRIDAY || '|' || SHOW_ON_CALENDAR || '|' || "
                             "IS_ACTIVE FROM USER_REMINDERS"),
              QStringList({"0|1|1"}));
}

TEST(AppDatabaseOpening, version9FileGainsMissingColumnsWithDefaultsOnOldRows) {
    DatabaseFixture fixture;
    // The file holds only six of the thirteen entry columns and none of the other tables, and its
    // version is one below the current one.
    fixture.prepareFile({
        "CREATE TABLE JOURNAL_ENTRIES (ENTRYID TEXT PRIMARY KEY, ENTRYCONTENT TEXT, ENTRYDATE "
        "TEXT, ISHIDDEN INTEGER DEFAULT 0, UPDATEDAT TEXT, ISDIRTY INTEGER DEFAULT 0)",
        "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT) VALUES ('old', 'kept')",
        "PRAGMA user_version = 9",
    });
    // Has to exist before the opening, since the upgrade reports a column it could not add on the
    // console.
    ConsoleCapture console;
    openWithFirstStatement(fixture);

    EXPECT_EQ(fixture.userVersion(), 10);
    const QStringList columns = fixture.columnsOf("JOURNAL_ENTRIES");
    EXPECT_TRUE(columns.contains("ISDELETED"));
    EXPECT_TRUE(columns.contains("SYNC_FLAGS"));
    // The row written before the upgrade keeps its content and reads the defaults of the two
    // columns it never had.
    EXPECT_EQ(fixture.column("SELECT ENTRYCONTENT || '|' || ISDELETED || '|' || SYNC_FLAGS FROM "
                             "JOURNAL_ENTRIES"),
              QStringList({"kept|0|000000000000000"}));
    // The upgrade creates the tables the old file lacked, with their full columns.
    EXPECT_EQ(fixture.tables().size(), 4 + kSearchTables.size());
    // A "Skipped" line would mean that adding a column failed, which the upgrade itself does not
    // raise as an error.
    EXPECT_TRUE(console.linesStartingWith("Skipped").isEmpty())
        << console.lines().join('\n').toStdString();
}

// The upgrade runs for a version above 10 as well as for one below it, and the file is stamped 10
// afterwards.
TEST(AppDatabaseOpening, newerVersionRunsTheUpgradeAndIsSetBackTo10) {
    DatabaseFixture fixture;
    fixture.prepareFile({
        "CREATE TABLE USER_URLS (URL_ID TEXT PRIMARY KEY, TITLE TEXT, URL TEXT)",
        "PRAGMA user_version = 11",
    });
    openWithFirstStatement(fixture);
    EXPECT_EQ(fixture.userVersion(), 10);
    // An existing table is patched, not rebuilt: ISDELETED and SYNC_FLAGS are added, while
    // UPDATEDAT and ISDIRTY, which a new file's table has, stay absent.
    EXPECT_EQ(fixture.columnsOf("USER_URLS"),
              QStringList({"URL_ID", "TITLE", "URL", "ISDELETED", "SYNC_FLAGS"}));
}

// Version 10 alone decides that no upgrade is due; the columns are not compared with the expected
// ones.
TEST(AppDatabaseOpening, currentVersionLackingAColumnIsLeftAsItIs) {
    DatabaseFixture fixture;
    fixture.prepareFile({
        "CREATE TABLE JOURNAL_ENTRIES (ENTRYID TEXT PRIMARY KEY, ENTRYCONTENT TEXT)",
        "PRAGMA user_version = 10",
    });
    openWithFirstStatement(fixture);
    EXPECT_EQ(fixture.columnsOf("JOURNAL_ENTRIES"), QStringList({"ENTRYID", "ENTRYCONTENT"}));
    // The search tables appear even so, because they are made apart from the version upgrade. The
    // three other application tables are not created.
    EXPECT_EQ(fixture.tables(), QStringList({"JOURNAL_ENTRIES"}) + kSearchTables);
}

TEST(AppDatabaseOpening, failedOpeningFailsEveryStatementAlikeAndKeepsTheVersion) {
    DatabaseFixture fixture;
    // An index under a table's name makes the table creation fail.
    fixture.prepareFile({"CREATE TABLE OTHER (A TEXT)", "CREATE INDEX USER_URLS ON OTHER (A)",
                         "PRAGMA user_version = 3"});

    std::string firstError;
    try {
        runTask(fixture.database().customSelect("SELECT 1"));
        FAIL() << "the opening should have failed";
    } catch (const DatabaseError& error) {
        firstError = error.what();
    }
    // The text proves that the opening failed at the prepared clash and not for some other reason.
    EXPECT_NE(firstError.find("already an index named USER_URLS"), std::string::npos) << firstError;
    // Later statements, here issued through the query object, must report the first failure word
    // for word instead of running on a half-opened file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            runTask(fixture.query().arrayQuery("SELECT 2"));
            FAIL() << "a later statement should fail too";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(std::string(error.what()), firstError);
        }
    }
    // The version is still 3, so the file is not marked as upgraded.
    EXPECT_EQ(fixture.userVersion(), 3);
}

TEST(AppDatabaseOpening, fileThatIsNotADatabaseIsReportedAndLeftUntouched) {
    DatabaseFixture fixture;
    // No SQLite header, so the file cannot be read as a database.
    const QByteArray garbage(4096, 'x');
    {
        // The inner scope closes the file, and so flushes the bytes, before the database opens it.
        QFile file(fixture.databasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    EXPECT_THROW(runTask(fixture.database().customSelect("SELECT 1")), DatabaseError);
    QFile file(fixture.databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Comparing every byte shows that the failed opening neither replaced the file nor wrote a
    // header into it.
    EXPECT_EQ(file.readAll(), garbage);
}

TEST(EnsureColumnExists, comparesUpperCasedNamesSoALowerCaseColumnIsNotAddedTwice) {
    DatabaseFixture fixture;
    fixture.prepareFile({"CREATE TABLE T (id TEXT, sync_flags TEXT)"});
    ConsoleCapture console;
    runTask(fixture.database().run([](SqliteConnection& connection) {
        // The existing sync_flags equals SYNC_FLAGS once upper-cased, so no ALTER TABLE is tried.
        // SQLite ignores case in column names and would refuse the duplicate.
        AppDatabase::_ensureColumnExists(connection, "T", "SYNC_FLAGS", "TEXT");
        AppDatabase::_ensureColumnExists(connection, "T", "ADDED", "INTEGER DEFAULT 7");
    }));
    EXPECT_EQ(fixture.columnsOf("T"), QStringList({"id", "sync_flags", "ADDED"}));
    // Silence matters as much as the column list: an attempted duplicate would leave the list
    // right but print a line.
    EXPECT_TRUE(console.lines().isEmpty()) << console.lines().join('\n').toStdString();
}

// A column that cannot be added must not stop the caller: runTask would rethrow an exception here,
// so reaching the checks shows that the helper returned normally.
TEST(EnsureColumnExists, failurePrintsSkippedAndReturns) {
    DatabaseFixture fixture;
    ConsoleCapture console;
    runTask(fixture.database().run([](SqliteConnection& connection) {
        AppDatabase::_ensureColumnExists(connection, "MISSING_TABLE", "SYNC_FLAGS", "TEXT");
    }));
    const QStringList lines = console.linesStartingWith("Skipped SYNC_FLAGS on MISSING_TABLE: ");
    ASSERT_EQ(lines.size(), 1) << console.lines().join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("no such table")) << lines[0].toStdString();
}

TEST(Transaction, rollsBackUnlessCommitted) {
    DatabaseFixture fixture;
    runTask(fixture.database().run([](SqliteConnection& connection) {
        {
            // Leaves its scope without commit, so its destructor undoes the insert. That happens
            // before the next transaction begins.
            Transaction abandoned(connection);
            connection.exec("INSERT INTO USER_URLS (URL_ID) VALUES ('dropped')");
        }
        Transaction kept(connection);
        connection.exec("INSERT INTO USER_URLS (URL_ID) VALUES ('kept')");
        kept.commit();
    }));
    // Reads after both transactions have ended, so only the committed row may remain.
    EXPECT_EQ(fixture.column("SELECT URL_ID FROM USER_URLS"), QStringList({"kept"}));
}

} // namespace
