/*
 * Checks the repair that JournalService runs on a database file: it completes the tables, fills
 * blank entry ids and installs the insert triggers. A test that needs an older or incomplete file
 * puts it in place with prepareFile before it calls repair(), then reads the result through the
 * fixture. Plain inserts made after the repair show the triggers at work. The last test looks at
 * the query for the entries to send and at the index it uses.
 */
#include "store/schema.h"
#include "support/database_fixture.h"
#include "support/run_task.h"
#include "sync/journal_service.h"
#include "sync/sync_wire.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

class SchemaRepairTest : public ::testing::Test {
protected:
    // Makes a new service for each call, so a second repair cannot lean on anything the first
    // service remembered.
    void repair() {
        JournalService service(m_fixture.query(), ServerAccess{}); // the repair needs no server
        runTask(service._verifySchemaExists());
    }
    // Gives only the id and the date, which are the two columns the insert triggers act on.
    void insertEntry(const QString& id, const QString& date) {
        runTask(m_fixture.query().execSql(
            "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYDATE) VALUES (?, ?)", {id, date}));
    }
    DatabaseFixture m_fixture;
};

TEST_F(SchemaRepairTest, runningTwiceLeavesOneTriggerOfEachName) {
    repair();
    // The second run meets the triggers of the first and must neither fail nor add to them.
    repair();
    // With the three that keep the full-text index of the entries current.
    EXPECT_EQ(m_fixture.triggers(),
              QStringList({"Append_Time_On_Insert", "Fix_Blank_ID_On_Insert",
                           "JOURNAL_ENTRIES_SEARCH_DELETE", "JOURNAL_ENTRIES_SEARCH_INSERT",
                           "JOURNAL_ENTRIES_SEARCH_UPDATE"}));
}

TEST_F(SchemaRepairTest, blankIdsBecomeSixteenLowerCaseHexDigits) {
    repair();
    const QRegularExpression hex16(QStringLiteral("^[0-9a-f]{16}$"));
    // An empty text and the word null both count as a blank id.
    for (const QString& blank : {QString(""), QString("null")}) {
        runTask(m_fixture.query().execSql("DELETE FROM JOURNAL_ENTRIES"));
        insertEntry(blank, "2025-03-01T10:00:00");
        const QStringList ids = m_fixture.column("SELECT ENTRYID FROM JOURNAL_ENTRIES");
        ASSERT_EQ(ids.size(), 1);
        EXPECT_TRUE(hex16.match(ids[0]).hasMatch())
            << blank.toStdString() << " -> " << ids[0].toStdString();
    }
    // Leaves the id column out altogether; such a row must not keep a NULL id either.
    runTask(
        m_fixture.query().execSql("INSERT INTO JOURNAL_ENTRIES (ENTRYDATE) VALUES ('2025-03-02')"));
    EXPECT_EQ(m_fixture.column("SELECT COUNT(*) FROM JOURNAL_ENTRIES WHERE ENTRYID IS NULL"),
              QStringList({"0"}));
}

TEST_F(SchemaRepairTest, bareOrMidnightDatesGainTheTimeOfInsertOthersStay) {
    repair();
    const struct {
        const char* id;
        const char* date;
        bool gainsTime;
    } cases[] = {
        {"bare", "2025-03-01", true},
        {"midnight", "2025-03-01 00:00:00", true},
        {"withT", "2025-03-01T10:00:00", false},
        {"afternoon", "2025-03-01 14:05:09", false},
    };
    for (const auto& c : cases) {
        // The trigger reads the time itself, so the stored value can only be checked against a
        // range taken around the insert.
        const QDateTime before = QDateTime::currentDateTime();
        insertEntry(c.id, c.date);
        const QDateTime after = QDateTime::currentDateTime();
        const QString stored =
            m_fixture
                .column(QStringLiteral("SELECT ENTRYDATE FROM JOURNAL_ENTRIES WHERE ENTRYID = '%1'")
                            .arg(c.id))
                .value(0);
        if (!c.gainsTime) {
            EXPECT_EQ(stored, QString(c.date));
            continue;
        }
        // Ten characters of date, a space and eight of time make 19, so the time starts at
        // position 11.
        ASSERT_EQ(stored.size(), 19) << stored.toStdString();
        EXPECT_TRUE(stored.startsWith("2025-03-01 ")) << stored.toStdString();
        // The appended time is the local wall-clock time of the insert.
        const QTime time = QTime::fromString(stored.mid(11), "HH:mm:ss");
        ASSERT_TRUE(time.isValid()) << stored.toStdString();
        // The stored time has whole seconds, so the lower bound drops its milliseconds: an insert
        // at 10:20:30.700 is stored as 10:20:30 and would otherwise seem to come too early.
        EXPECT_GE(time, before.time().addMSecs(-before.time().msec()));
        EXPECT_LE(time, after.time());
    }
}

TEST_F(SchemaRepairTest, existingRowsWithoutAnIdGetTheirOwnRandomId) {
    // These rows are older than the insert triggers, so the repair itself has to give them their
    // ids.
    m_fixture.prepareFile(
        {"PRAGMA user_version = 10",
         "CREATE TABLE JOURNAL_ENTRIES (ENTRYID TEXT, ENTRYCONTENT TEXT, ENTRYDATE TEXT)",
         "INSERT INTO JOURNAL_ENTRIES VALUES (NULL, 'a', '2025-01-01 10:00:00')",
         "INSERT INTO JOURNAL_ENTRIES VALUES ('', 'b', '2025-01-01 10:00:00')",
         "INSERT INTO JOURNAL_ENTRIES VALUES ('null', 'c', '2025-01-01 10:00:00')",
         "INSERT INTO JOURNAL_ENTRIES VALUES ('keep', 'd', '2025-01-01 10:00:00')"});
    repair();
    // Sorted by content from a to d, the first three ids belong to the blank rows and the fourth
    // to the row with the id keep.
    const QStringList ids =
        m_fixture.column("SELECT ENTRYID FROM JOURNAL_ENTRIES ORDER BY ENTRYCONTENT");
    ASSERT_EQ(ids.size(), 4);
    EXPECT_EQ(ids[3], "keep");
    // A set drops duplicates, so a size of 4 shows that the blank rows did not all receive one
    // shared value.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ids[i].size(), 16) << ids[i].toStdString();
}

TEST_F(SchemaRepairTest, currentFileLackingColumnsGainsOnlyWhatTheRepairCovers) {
    // user_version 10 means the opening adds nothing; the repair fills in what saving needs.
    m_fixture.prepareFile(
        {"PRAGMA user_version = 10",
         "CREATE TABLE JOURNAL_ENTRIES (ENTRYID TEXT PRIMARY KEY, ENTRYCONTENT TEXT, "
         "ENTRYDATE TEXT, ISHIDDEN INTEGER DEFAULT 0, UPDATEDAT TEXT, ISDIRTY INTEGER)",
         "CREATE TABLE USER_REMINDERS (REMINDERID TEXT PRIMARY KEY, TITLE TEXT)"});
    repair();
    // SQLite adds new columns at the end, so the six original ones lead and the added ones follow.
    // IS_PINNED is not among them: the repair leaves that column out.
    EXPECT_EQ(m_fixture.columnsOf("JOURNAL_ENTRIES"),
              QStringList({"ENTRYID", "ENTRYCONTENT", "ENTRYDATE", "ISHIDDEN", "UPDATEDAT",
                           "ISDIRTY", "ENTRY_TYPE", "RECURRENCE_RULE", "WEEKEND_BEHAVIOR",
                           "ASSIGNED_TO", "PARENT_ENTRY_ID", "SYNC_FLAGS"}));
    EXPECT_EQ(m_fixture.columnsOf("USER_REMINDERS"),
              QStringList({"REMINDERID", "TITLE", "ISDELETED", "SYNC_FLAGS"}));
    // The repaired forms of the two other tables come without SYNC_FLAGS.
    EXPECT_EQ(m_fixture.columnsOf("USER_URLS"),
              QStringList({"URL_ID", "TITLE", "URL", "UPDATEDAT", "ISDIRTY", "ISDELETED"}));
    EXPECT_EQ(m_fixture.columnsOf("VIRTUAL_NOTEBOOKS"),
              QStringList({"NOTEBOOK_ID", "NAME", "QUERY_PAYLOAD", "ICON", "SORT_ORDER",
                           "UPDATEDAT", "ISDIRTY", "ISDELETED"}));
    EXPECT_EQ(m_fixture.column("SELECT RECURRENCE_RULE FROM JOURNAL_ENTRIES").size(), 0);
}

TEST_F(SchemaRepairTest, neverThrowsEvenWhenTheDatabaseCannotOpen) {
    // SQLite keeps tables and indexes in one namespace, so an index called USER_URLS stops a table
    // of that name from being created. The repair must swallow the failure.
    m_fixture.prepareFile({"CREATE TABLE OTHER (A TEXT)", "CREATE INDEX USER_URLS ON OTHER (A)",
                           "PRAGMA user_version = 3"});
    EXPECT_NO_THROW(repair());
}

} // namespace

namespace {

// Every sync reads the entries it has to send; in a long journal that must not read every row.
TEST(SyncDirtyRows, theEntriesToSendAreFoundThroughTheirOwnIndex) {
    DatabaseFixture fixture;
    JournalService service(fixture.query(), ServerAccess{});
    runTask(service._verifySchemaExists());
    // Column 3, counted from 0, is the readable detail of a plan step; the ones before it are
    // numbers.
    const QStringList plan = fixture.column("EXPLAIN QUERY PLAN " + syncwire::kDirtyEntriesSql, 3);
    // A single step means that the query needs neither a second table nor a temporary sort.
    ASSERT_EQ(plan.size(), 1) << plan.join('\n').toStdString();
    EXPECT_TRUE(plan.first().contains("USING INDEX JOURNAL_ENTRIES_DIRTY"))
        << plan.first().toStdString();
}

} // namespace
