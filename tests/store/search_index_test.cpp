#include "store/database_worker.h"
#include "store/search_index.h"
#include "support/console_capture.h"
#include "support/database_fixture.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <algorithm>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <limits>

using testsupport::runTask;

namespace {

const QStringList kIndexes = {"JOURNAL_ENTRIES_DAYS", "JOURNAL_ENTRIES_DIRTY",
                              "JOURNAL_ENTRIES_NEWEST"};

void open(DatabaseFixture& fixture) {
    runTask(fixture.database().customSelect("SELECT 1"));
}

// The entries the full-text index itself names for a text (rows holding every trigram of it),
// without the LIKE that re-checks them against the stored content.
QStringList indexed(const DatabaseFixture& fixture, const QString& text) {
    QStringList trigrams;
    for (qsizetype i = 0; i + 3 <= text.size(); ++i)
        trigrams.append('"' + text.mid(i, 3) + '"');
    return fixture.column(
        QStringLiteral("SELECT ENTRYID FROM JOURNAL_ENTRIES WHERE rowid IN (SELECT rowid FROM "
                       "JOURNAL_ENTRIES_SEARCH WHERE JOURNAL_ENTRIES_SEARCH MATCH '%1') "
                       "ORDER BY ENTRYID")
            .arg(trigrams.join(" AND ")));
}

QStringList indexNames(const DatabaseFixture& fixture) {
    return fixture.column("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE "
                          "'JOURNAL_ENTRIES_%' ORDER BY name");
}

// How far the full-text index is filled: empty while not started, the largest rowid when complete.
QString builtUpTo(const DatabaseFixture& fixture) {
    return fixture.column("SELECT BUILT_UPTO FROM JOURNAL_ENTRIES_SEARCH_STATE").value(0);
}
const QString kComplete = QString::number(std::numeric_limits<qint64>::max());

// Every trigram of the index with the rows it names, as "term rowid".
QStringList indexPairs(const DatabaseFixture& fixture, const QString& table) {
    const QString vocabulary = table + "_PAIRS";
    fixture.prepareFile({QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING "
                                        "fts5vocab(%2, instance)")
                             .arg(vocabulary, table)});
    return fixture.column(
        QStringLiteral("SELECT term || ' ' || doc FROM %1 ORDER BY term, doc").arg(vocabulary));
}

// The same of an index built afresh over the entries as they are now.
QStringList freshIndexPairs(const DatabaseFixture& fixture) {
    fixture.prepareFile(
        {"DROP TABLE IF EXISTS FRESH_SEARCH_PAIRS", "DROP TABLE IF EXISTS FRESH_SEARCH",
         "CREATE VIRTUAL TABLE FRESH_SEARCH USING fts5(ENTRYCONTENT, content='JOURNAL_ENTRIES', "
         "content_rowid='rowid', tokenize='trigram', detail='none', columnsize=0)",
         "INSERT INTO FRESH_SEARCH (FRESH_SEARCH) VALUES ('rebuild')"});
    return indexPairs(fixture, "FRESH_SEARCH");
}

// A file an older copy of the program wrote: entries 'e1' to 'e<count>' (rowids 1 to count) and
// no full-text index.
void prepareOlderFile(DatabaseFixture& fixture, int count) {
    fixture.prepareFile({
        "CREATE TABLE JOURNAL_ENTRIES (ENTRYID TEXT PRIMARY KEY, ENTRYCONTENT TEXT, ENTRYDATE "
        "TEXT, ISHIDDEN INTEGER DEFAULT 0, ISDIRTY INTEGER DEFAULT 0, ENTRY_TYPE INTEGER DEFAULT "
        "0, IS_PINNED INTEGER DEFAULT 0)",
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "%1) INSERT INTO JOURNAL_ENTRIES (rowid, ENTRYID, ENTRYCONTENT) SELECT i, "
                       "'e' || i, 'note ' || i || CASE i % 3 WHEN 0 THEN ' tea with Kate' WHEN 1 "
                       "THEN ' walk to Zürich' ELSE ' quarterly review' END FROM n")
            .arg(count),
        "PRAGMA user_version = 10",
    });
}

TEST(SearchIndex, aNewFileGetsTheFullTextTableAndItsTriggers) {
    DatabaseFixture fixture;
    open(fixture);
    EXPECT_TRUE(fixture.database().hasSearchIndex());
    EXPECT_EQ(builtUpTo(fixture), kComplete);
    EXPECT_TRUE(fixture.tables().contains("JOURNAL_ENTRIES_SEARCH"));
    EXPECT_EQ(fixture.triggers(), QStringList({"JOURNAL_ENTRIES_SEARCH_DELETE",
                                               "JOURNAL_ENTRIES_SEARCH_INSERT",
                                               "JOURNAL_ENTRIES_SEARCH_UPDATE"}));
    // IS_PINNED comes with the start-up's column patch, after the opening: the ordering index
    // waits for it.
    EXPECT_EQ(indexNames(fixture), QStringList({"JOURNAL_ENTRIES_DAYS", "JOURNAL_ENTRIES_DIRTY"}));
}

// Older copies of the program and other tools write with plain SQL; the triggers in the file keep
// the index current for them.
TEST(SearchIndex, writesByPlainSqlKeepTheIndexCurrent) {
    DatabaseFixture fixture;
    open(fixture);
    fixture.prepareFile({
        "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT) VALUES ('a', 'Walk to Zürich'), "
        "('b', 'quarterly review'), ('c', 'tea with Kate')",
        "UPDATE JOURNAL_ENTRIES SET ENTRYCONTENT = 'monthly review' WHERE ENTRYID = 'b'",
        "DELETE FROM JOURNAL_ENTRIES WHERE ENTRYID = 'c'",
        "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT) VALUES ('d', NULL)",
        "UPDATE JOURNAL_ENTRIES SET ENTRYCONTENT = 'later text' WHERE ENTRYID = 'd'",
    });
    const struct {
        const char* text;
        QStringList ids;
    } cases[] = {
        {"zürich", {"a"}}, // folded beyond ASCII
        {"review", {"b"}},
        {"quarterly", {}},
        {"monthly", {"b"}},
        {"kate", {}},
        {"later", {"d"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(indexed(fixture, c.text), c.ids) << c.text;
}

TEST(SearchIndex, anOlderFileIsIndexedOnOpeningWithItsRows) {
    DatabaseFixture fixture;
    fixture.prepareFile({
        "CREATE TABLE JOURNAL_ENTRIES (ENTRYID TEXT PRIMARY KEY, ENTRYCONTENT TEXT, ENTRYDATE "
        "TEXT, ISHIDDEN INTEGER DEFAULT 0, UPDATEDAT TEXT, ISDIRTY INTEGER DEFAULT 0, ENTRY_TYPE "
        "INTEGER DEFAULT 0, IS_PINNED INTEGER DEFAULT 0)",
        "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT) VALUES ('old', 'written long ago')",
        "PRAGMA user_version = 10",
    });
    open(fixture);
    EXPECT_TRUE(fixture.database().hasSearchIndex());
    EXPECT_EQ(indexed(fixture, "long ago"), QStringList({"old"}));
    EXPECT_EQ(indexNames(fixture), kIndexes);
}

TEST(SearchIndex, anEntryIndexThatCannotBeBuiltLeavesTheSearchIndexReady) {
    DatabaseFixture fixture;
    // A table holds the name of one of the list's indexes, so creating that index fails.
    fixture.prepareFile({
        "CREATE TABLE JOURNAL_ENTRIES (ENTRYID TEXT PRIMARY KEY, ENTRYCONTENT TEXT, ENTRYDATE "
        "TEXT, ISHIDDEN INTEGER DEFAULT 0, UPDATEDAT TEXT, ISDIRTY INTEGER DEFAULT 0, ENTRY_TYPE "
        "INTEGER DEFAULT 0, IS_PINNED INTEGER DEFAULT 0)",
        "CREATE TABLE JOURNAL_ENTRIES_NEWEST (X)",
        "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT) VALUES ('old', 'written long ago')",
        "PRAGMA user_version = 10",
    });
    ConsoleCapture console;
    open(fixture);
    EXPECT_FALSE(fixture.database().hasEntryIndexes());
    EXPECT_TRUE(fixture.database().hasSearchIndex());
    EXPECT_EQ(indexed(fixture, "long ago"), QStringList({"old"}));
    const QStringList lines = console.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith("Skipped the entry list's indexes: ");
    })) << lines.join("\n").toStdString();
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith("Skipped the search index");
    }));
}

TEST(SearchIndex, aFileWithoutEntryContentGetsNoSearchTable) {
    DatabaseFixture fixture;
    fixture.prepareFile({"CREATE TABLE JOURNAL_ENTRIES (ENTRYID TEXT PRIMARY KEY)",
                         "PRAGMA user_version = 10"});
    ConsoleCapture console;
    open(fixture);
    EXPECT_FALSE(fixture.database().hasSearchIndex());
    EXPECT_EQ(fixture.tables(), QStringList({"JOURNAL_ENTRIES"}));
    EXPECT_TRUE(console.lines().isEmpty()) << console.lines().join('\n').toStdString();
}

// Something removed a piece while rows were written: the pass makes it whole and indexes the rows
// written meanwhile.
TEST(SearchIndex, ensuringAgainRebuildsWhatWentMissing) {
    const struct {
        const char* name;
        QStringList removal;
    } cases[] = {
        {"insert trigger", {"DROP TRIGGER JOURNAL_ENTRIES_SEARCH_INSERT"}},
        {"update trigger", {"DROP TRIGGER JOURNAL_ENTRIES_SEARCH_UPDATE"}},
        {"everything", {"DROP TRIGGER JOURNAL_ENTRIES_SEARCH_INSERT",
                        "DROP TRIGGER JOURNAL_ENTRIES_SEARCH_UPDATE",
                        "DROP TRIGGER JOURNAL_ENTRIES_SEARCH_DELETE",
                        "DROP TABLE JOURNAL_ENTRIES_SEARCH", "DROP INDEX JOURNAL_ENTRIES_DAYS"}},
        {"ordering index", {"DROP INDEX JOURNAL_ENTRIES_NEWEST"}},
        {"index of the rows to sync", {"DROP INDEX JOURNAL_ENTRIES_DIRTY"}},
        // Without the watermark the triggers cannot run; a file whose triggers were made without
        // one is read the same way.
        {"state and triggers", {"DROP TRIGGER JOURNAL_ENTRIES_SEARCH_INSERT",
                                "DROP TRIGGER JOURNAL_ENTRIES_SEARCH_UPDATE",
                                "DROP TRIGGER JOURNAL_ENTRIES_SEARCH_DELETE",
                                "DROP TABLE JOURNAL_ENTRIES_SEARCH_STATE"}},
        {"state row", {"DELETE FROM JOURNAL_ENTRIES_SEARCH_STATE"}},
    };
    for (const auto& c : cases) {
        DatabaseFixture fixture;
        fixture.prepareFile({"CREATE TABLE JOURNAL_ENTRIES (ENTRYID TEXT PRIMARY KEY, ENTRYCONTENT "
                             "TEXT, ENTRYDATE TEXT, ISHIDDEN INTEGER, ISDIRTY INTEGER, "
                             "ENTRY_TYPE INTEGER, IS_PINNED INTEGER)",
                             "PRAGMA user_version = 10"});
        open(fixture);
        fixture.prepareFile({"INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT) VALUES ('kept', "
                             "'first words')"});
        fixture.prepareFile(c.removal);
        fixture.prepareFile({"INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT) VALUES ('new', "
                             "'words written meanwhile')",
                             "UPDATE JOURNAL_ENTRIES SET ENTRYCONTENT = 'first text' WHERE "
                             "ENTRYID = 'kept'"});
        runTask(fixture.database().ensureSearchIndex());
        EXPECT_TRUE(fixture.database().hasSearchIndex()) << c.name;
        EXPECT_EQ(builtUpTo(fixture), kComplete) << c.name;
        EXPECT_EQ(fixture.triggers().size(), 3) << c.name;
        EXPECT_EQ(indexNames(fixture), kIndexes) << c.name;
        EXPECT_EQ(indexed(fixture, "meanwhile"), QStringList({"new"})) << c.name;
        EXPECT_EQ(indexed(fixture, "first text"), QStringList({"kept"})) << c.name;
        EXPECT_EQ(indexed(fixture, "first words"), QStringList()) << c.name;
    }
}

// A journal longer than a chunk opens without its index and is indexed a chunk at a time; what
// older copies of the program (plain SQL) write meanwhile, on either side of the watermark, and a
// restart half-way leave the index exactly as a fresh build makes it.
TEST(SearchIndex, writesDuringTheFillingLeaveTheIndexOfAFreshBuild) {
    DatabaseFixture fixture;
    prepareOlderFile(fixture, 50);
    const SearchIndexFilling byHand{.chunkRows = 10, .inBackground = false};
    fixture.database().setSearchIndexFilling(byHand);
    open(fixture);
    EXPECT_FALSE(fixture.database().hasSearchIndex());
    EXPECT_EQ(builtUpTo(fixture), "");
    EXPECT_TRUE(indexPairs(fixture, "JOURNAL_ENTRIES_SEARCH").isEmpty());

    EXPECT_FALSE(runTask(fixture.database().fillSearchIndexChunk()));
    EXPECT_EQ(builtUpTo(fixture), "10");
    EXPECT_EQ(indexed(fixture, "note 10"), QStringList({"e10"}));
    EXPECT_EQ(indexed(fixture, "note 11"), QStringList());
    fixture.prepareFile({
        "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT) VALUES ('new', 'written meanwhile')",
        "INSERT INTO JOURNAL_ENTRIES (rowid, ENTRYID, ENTRYCONTENT) VALUES (-7, 'low', 'below "
        "the watermark')",
        "UPDATE JOURNAL_ENTRIES SET ENTRYCONTENT = 'built and changed' WHERE ENTRYID = 'e3'",
        "UPDATE JOURNAL_ENTRIES SET ENTRYCONTENT = 'changed before its turn' WHERE ENTRYID = 'e30'",
        "DELETE FROM JOURNAL_ENTRIES WHERE ENTRYID IN ('e5', 'e40')",
    });
    EXPECT_EQ(indexed(fixture, "below the"), QStringList({"low"}));
    EXPECT_EQ(indexed(fixture, "built and"), QStringList({"e3"}));

    // A restart goes on from the watermark.
    fixture.closeDatabase();
    fixture.database().setSearchIndexFilling(byHand);
    open(fixture);
    EXPECT_EQ(builtUpTo(fixture), "10");
    int chunks = 0;
    while (!runTask(fixture.database().fillSearchIndexChunk()) && chunks < 100)
        ++chunks;
    // 40 rows above the watermark (one deleted, one new): four full chunks, then none left.
    EXPECT_EQ(chunks, 4);
    EXPECT_TRUE(fixture.database().hasSearchIndex());
    EXPECT_EQ(builtUpTo(fixture), kComplete);
    EXPECT_EQ(indexed(fixture, "before its turn"), QStringList({"e30"}));
    EXPECT_EQ(indexed(fixture, "meanwhile"), QStringList({"new"}));

    // Once complete, the triggers keep it current for every row.
    fixture.prepareFile({"INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT) VALUES ('last', "
                         "'after the filling')",
                         "DELETE FROM JOURNAL_ENTRIES WHERE ENTRYID = 'e49'"});
    const QStringList pairs = indexPairs(fixture, "JOURNAL_ENTRIES_SEARCH");
    EXPECT_FALSE(pairs.isEmpty());
    EXPECT_EQ(pairs, freshIndexPairs(fixture));
}

TEST(SearchIndex, aLongJournalIsIndexedBehindTheStatementsOfTheUser) {
    DatabaseFixture fixture;
    prepareOlderFile(fixture, 20000);
    fixture.database().setSearchIndexFilling({.chunkRows = 100, .inBackground = true});
    open(fixture);
    // Asked right after the opening, answered long before the two hundred chunks are filled.
    const QString early = sqlValueToText(
        runTask(fixture.database().customSelect(
                    "SELECT BUILT_UPTO FROM JOURNAL_ENTRIES_SEARCH_STATE"))
            .rows.value(0)
            .value(0));
    EXPECT_NE(early, kComplete);
    runTask(fixture.database().customStatement(
        "UPDATE JOURNAL_ENTRIES SET ENTRYCONTENT = 'changed by the user' WHERE ENTRYID = 'e19000'"));

    QElapsedTimer waited;
    waited.start();
    while (!fixture.database().hasSearchIndex() && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(fixture.database().hasSearchIndex());
    EXPECT_EQ(builtUpTo(fixture), kComplete);
    EXPECT_EQ(indexed(fixture, "changed by the user"), QStringList({"e19000"}));
    EXPECT_EQ(indexPairs(fixture, "JOURNAL_ENTRIES_SEARCH"), freshIndexPairs(fixture));
}

// A long older file opens without the b-tree indexes of its entries: its statements run at once
// and the indexes are built behind them; the repair pass makes a missing one again, also behind.
TEST(SearchIndex, aLongOlderFileGetsItsEntryIndexesBehindTheOpening) {
    DatabaseFixture fixture;
    prepareOlderFile(fixture, 300);
    fixture.database().setSearchIndexFilling(
        {.chunkRows = 1000, .inBackground = false, .inlineIndexRows = 100});
    open(fixture);
    EXPECT_FALSE(fixture.database().hasEntryIndexes());
    EXPECT_EQ(indexNames(fixture), QStringList());
    // Read without them meanwhile.
    const SelectResult newest = runTask(fixture.database().customSelect(
        "SELECT ENTRYID FROM JOURNAL_ENTRIES ORDER BY IS_PINNED DESC, ENTRYDATE DESC, ENTRYID "
        "DESC LIMIT 2"));
    ASSERT_EQ(newest.rows.size(), 2);
    EXPECT_EQ(sqlValueToText(newest.rows[0].value(0)), "e99");

    const auto waitForIndexes = [&fixture](const char* when) {
        QElapsedTimer waited;
        waited.start();
        while (!fixture.database().hasEntryIndexes() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(fixture.database().hasEntryIndexes()) << when;
        EXPECT_EQ(indexNames(fixture), kIndexes) << when;
    };
    fixture.database().setSearchIndexFilling({.chunkRows = 1000,
                                              .inBackground = true,
                                              .inlineIndexRows = 100,
                                              .indexBuildPause = std::chrono::milliseconds(0)});
    runTask(fixture.database().ensureSearchIndex());
    waitForIndexes("after the opening");

    fixture.prepareFile({"DROP INDEX JOURNAL_ENTRIES_NEWEST"});
    runTask(fixture.database().ensureSearchIndex());
    waitForIndexes("after the repair pass");
}

// A build behind the statements gives way to a queued one: stopped, it leaves nothing half-made
// and is made whole the next time.
TEST(SearchIndex, anIndexBuildThatGivesWayLeavesNoIndex) {
    DatabaseFixture fixture;
    prepareOlderFile(fixture, 5000);
    SqliteConnection connection(fixture.databasePath());
    const QList<searchindex::IndexDefinition> missing = searchindex::missingIndexes(connection);
    ASSERT_EQ(missing.size(), kIndexes.size());
    EXPECT_FALSE(searchindex::createIndexes(connection, missing, [] { return true; }));
    EXPECT_EQ(indexNames(fixture), QStringList());
    EXPECT_TRUE(searchindex::createIndexes(connection, missing, [] { return false; }));
    EXPECT_EQ(indexNames(fixture), kIndexes);
    EXPECT_TRUE(searchindex::missingIndexes(connection).isEmpty());
}

// The statement the file's ordering index was made by, as SQLite keeps it.
std::string orderingIndex(const DatabaseFixture& fixture) {
    return fixture.column("SELECT sql FROM sqlite_master WHERE name = 'JOURNAL_ENTRIES_NEWEST'")
        .value(0)
        .toStdString();
}
const std::string kOrderAlone = "CREATE INDEX JOURNAL_ENTRIES_NEWEST ON JOURNAL_ENTRIES "
                                "(IS_PINNED DESC, ENTRYDATE DESC, ENTRYID DESC)";
const std::string kOrderWithWhatTheListReads =
    "CREATE INDEX JOURNAL_ENTRIES_NEWEST ON JOURNAL_ENTRIES (IS_PINNED DESC, ENTRYDATE DESC, "
    "ENTRYID DESC, ISHIDDEN, ENTRY_TYPE, SYNC_FLAGS, ASSIGNED_TO)";

// A file written by a version whose ordering index held the order alone gets the index that also
// holds what the list reads, on the spot or behind the opening. Until the new one is complete the
// old one stays: a build that gives way leaves it as it was.
TEST(SearchIndex, anOrderingIndexOfTheOrderAloneIsMadeAgainWithWhatTheListReads) {
    const struct {
        const char* name;
        int inlineIndexRows;
    } cases[] = {{"on the spot", 10000}, {"behind the opening", 100}};
    for (const auto& c : cases) {
        DatabaseFixture fixture;
        prepareOlderFile(fixture, 5000);
        fixture.prepareFile({"ALTER TABLE JOURNAL_ENTRIES ADD COLUMN ASSIGNED_TO TEXT",
                             "ALTER TABLE JOURNAL_ENTRIES ADD COLUMN SYNC_FLAGS TEXT",
                             QString::fromStdString(kOrderAlone)});
        {
            SqliteConnection connection(fixture.databasePath());
            const QList<searchindex::IndexDefinition> missing =
                searchindex::missingIndexes(connection);
            ASSERT_EQ(missing.size(), kIndexes.size()) << c.name;
            EXPECT_FALSE(searchindex::createIndexes(connection, missing, [] { return true; }))
                << c.name;
            EXPECT_EQ(orderingIndex(fixture), kOrderAlone) << c.name;
        }
        fixture.database().setSearchIndexFilling({.chunkRows = 1000,
                                                  .inBackground = true,
                                                  .inlineIndexRows = c.inlineIndexRows,
                                                  .indexBuildPause = std::chrono::milliseconds(0)});
        open(fixture);
        QElapsedTimer waited;
        waited.start();
        while (!fixture.database().hasEntryIndexes() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(orderingIndex(fixture), kOrderWithWhatTheListReads) << c.name;
        EXPECT_EQ(indexNames(fixture), kIndexes) << c.name;
    }
}

// An index of the name in a form this version does not know (a later version's, say) is kept:
// two versions opening the same file do not make it again in turn.
TEST(SearchIndex, anOrderingIndexOfAnUnknownFormIsKept) {
    DatabaseFixture fixture;
    prepareOlderFile(fixture, 20);
    const std::string unknown = "CREATE INDEX JOURNAL_ENTRIES_NEWEST ON JOURNAL_ENTRIES "
                                "(IS_PINNED DESC, ENTRYDATE DESC, ENTRYID DESC, ISHIDDEN)";
    fixture.prepareFile({"ALTER TABLE JOURNAL_ENTRIES ADD COLUMN ASSIGNED_TO TEXT",
                         "ALTER TABLE JOURNAL_ENTRIES ADD COLUMN SYNC_FLAGS TEXT",
                         QString::fromStdString(unknown)});
    open(fixture);
    EXPECT_EQ(orderingIndex(fixture), unknown);
    EXPECT_EQ(indexNames(fixture), kIndexes);
    EXPECT_TRUE(fixture.database().hasEntryIndexes());
}

// A file that lacks a column of the wider index gets the order alone, and the wider index once
// the column is there.
TEST(SearchIndex, aFileWithoutTheColumnsOfTheListGetsTheOrderAloneUntilTheyCome) {
    DatabaseFixture fixture;
    prepareOlderFile(fixture, 20);
    open(fixture);
    EXPECT_EQ(orderingIndex(fixture), kOrderAlone);
    fixture.prepareFile({"ALTER TABLE JOURNAL_ENTRIES ADD COLUMN ASSIGNED_TO TEXT",
                         "ALTER TABLE JOURNAL_ENTRIES ADD COLUMN SYNC_FLAGS TEXT"});
    runTask(fixture.database().ensureSearchIndex());
    EXPECT_EQ(orderingIndex(fixture), kOrderWithWhatTheListReads);
    EXPECT_EQ(indexNames(fixture), kIndexes);
    SqliteConnection connection(fixture.databasePath());
    EXPECT_TRUE(searchindex::missingIndexes(connection).isEmpty());
}

TEST(SearchIndex, onlyARunOfThreeCharactersWithoutWildcardsNarrowsALike) {
    const struct {
        QString term;
        bool narrows;
    } cases[] = {
        {"", false},         {"ab", false},        {"abc", true},     {"a%bc", false},
        {"a_b_c", false},    {"%%abc", true},      {"ab_cd", false},  {"ab%cde", true},
        {"東京", false},     {"東京都", true},     {"😀👍", false},   {"😀👍x", true},
        {"zü", false},       {"zür", true},        {"100%", true},    {"5%", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(searchindex::narrowsLike(c.term), c.narrows) << c.term.toStdString();
}

} // namespace
