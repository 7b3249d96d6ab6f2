#include "store/search_index.h"
#include "support/console_capture.h"
#include "support/database_fixture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

const QStringList kIndexes = {"JOURNAL_ENTRIES_DAYS", "JOURNAL_ENTRIES_NEWEST"};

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

TEST(SearchIndex, aNewFileGetsTheFullTextTableAndItsTriggers) {
    DatabaseFixture fixture;
    open(fixture);
    EXPECT_TRUE(fixture.database().hasSearchIndex());
    EXPECT_TRUE(fixture.tables().contains("JOURNAL_ENTRIES_SEARCH"));
    EXPECT_EQ(fixture.triggers(), QStringList({"JOURNAL_ENTRIES_SEARCH_DELETE",
                                               "JOURNAL_ENTRIES_SEARCH_INSERT",
                                               "JOURNAL_ENTRIES_SEARCH_UPDATE"}));
    // IS_PINNED comes with the start-up's column patch, after the opening: the ordering index
    // waits for it.
    EXPECT_EQ(indexNames(fixture), QStringList({"JOURNAL_ENTRIES_DAYS"}));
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
    };
    for (const auto& c : cases) {
        DatabaseFixture fixture;
        fixture.prepareFile({"CREATE TABLE JOURNAL_ENTRIES (ENTRYID TEXT PRIMARY KEY, ENTRYCONTENT "
                             "TEXT, ENTRYDATE TEXT, ISHIDDEN INTEGER, ENTRY_TYPE INTEGER, "
                             "IS_PINNED INTEGER)",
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
        EXPECT_EQ(fixture.triggers().size(), 3) << c.name;
        EXPECT_EQ(indexNames(fixture), kIndexes) << c.name;
        EXPECT_EQ(indexed(fixture, "meanwhile"), QStringList({"new"})) << c.name;
        EXPECT_EQ(indexed(fixture, "first text"), QStringList({"kept"})) << c.name;
        EXPECT_EQ(indexed(fixture, "first words"), QStringList()) << c.name;
    }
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
