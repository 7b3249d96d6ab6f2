// The entry lists read through the indexes and the full-text candidates hold the same rows in
// the same order as the statements the lists were read with before them, over a generated journal
// with unicode, wildcards, pinned, hidden, cluttered and deleted rows and every entry type.
#include "home/entry_list_reads.h"
#include "home/home_filters.h"
#include "journal_corpus.h"
#include "store/app_database.h"
#include "store/search_index.h"
#include "store/c_query.h"
#include "support/database_fixture.h"
#include "support/run_task.h"

#include <QFile>
#include <set>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sqlite3.h>

using testsupport::runTask;

namespace {

// The list statement as the program composed it before the indexes, kept here word for word as
// the reference the new path is compared with.
ComposedQuery referenceQuery(const HomeFilters& filters, const QDate& day) {
    ComposedQuery query;
    // The nine columns stand in the order homeEntryFromRow takes them, because expectSameRows
    // hands it the rows just as they were read.
    query.sql = "SELECT ENTRYID, ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, RECURRENCE_RULE, "
                "ASSIGNED_TO, PARENT_ENTRY_ID, SYNC_FLAGS, IS_PINNED FROM JOURNAL_ENTRIES WHERE 1=1";
    if (!filters.isDeepSearch)
        query.sql += " AND ISHIDDEN = 0";
    // The first character of SYNC_FLAGS is the cluttered mark. NULL has to be let through by name:
    // SUBSTR of NULL is NULL, its comparison with '0' is NULL too, and WHERE would drop the row. A
    // search ignores the mark, so x2 with its leading '1' can be found but is missing from the
    // plain list.
    if (!filters.showCluttered && !filters.isSearching)
        query.sql += " AND (SUBSTR(SYNC_FLAGS, 1, 1) = '0' OR SYNC_FLAGS IS NULL)";
    if (filters.typeFilter == TypeFilter::Journal)
        query.sql += " AND ENTRY_TYPE = 0";
    else if (filters.typeFilter == TypeFilter::Tasks)
        query.sql += " AND ENTRY_TYPE = 1";
    else
        query.sql += " AND ENTRY_TYPE IN (0, 1)";
    // A search text takes the place of the day: with both set, the day is not looked at. An open
    // search with an empty text falls through to the day.
    if (filters.isSearching && !filters.searchText.isEmpty()) {
        query.sql += " AND ENTRYCONTENT LIKE ?";
        // The text is bound without escaping, so % and _ keep their LIKE meaning: qu_rterly is
        // bound as %qu_rterly% and finds 'quarterly'. The new path has to agree with that.
        query.params.append('%' + filters.searchText + '%');
    } else if (filters.selectedDay) {
        query.sql += " AND ENTRYDATE >= ? AND ENTRYDATE < ?";
        // A half-open range compared as text. For 14 June 2025 the bounds are '2025-06-14
        // 00:00:00' and '2025-06-15 00:00:00'. The date of x4, '2025-06-14T10:00:00', falls inside
        // as well, since T sorts after the space and the day digits decide the upper bound.
        query.params << day.toString("yyyy-MM-dd 00:00:00")
                     << day.addDays(1).toString("yyyy-MM-dd 00:00:00");
    }
    // ENTRYID settles rows of equal date, as x2 and x3 are. Without it SQLite could return them in
    // either order and a row by row comparison would have no fixed order to rely on.
    query.sql += " ORDER BY IS_PINNED DESC, ENTRYDATE DESC, ENTRYID DESC";
    return query;
}

// Every row of `query` with all its columns, through a connection of its own.
QList<QStringList> rowsOf(const QString& path, const ComposedQuery& query) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = query.sql.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql.constData();
        sqlite3_close(db);
        return {};
    }
    // SQLITE_STATIC makes SQLite keep the pointers instead of copying the bytes, so the UTF-8
    // forms are held in this list until the statement is finalized. Binding counts parameters from
    // 1, hence i + 1.
    QList<QByteArray> params;
    for (const QString& param : query.params)
        params.append(param.toUtf8());
    for (int i = 0; i < params.size(); ++i)
        sqlite3_bind_text(statement, i + 1, params[i].constData(), -1, SQLITE_STATIC);
    QList<QStringList> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            row.append(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, c))));
        rows.append(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// How far the program got with the full-text index of the journal it lists.
// WithoutEntryIndexes: complete, but a long older file opens without the b-tree indexes of the
// entries, which are built behind the opening; this one is read before they are.
enum class IndexStage { Filling, Complete, WithoutEntryIndexes };

// Runs each test once per IndexStage against that stage's journal. The three journals are built
// once for the suite and shared by its tests, so a test may only read them. expectSameRows takes
// the reference from rowsOf and the program's list from programList and compares them row by row.
class EntryListEquivalence : public testing::TestWithParam<IndexStage> {
protected:
    // The order matters: the corpus is written and copied before any of the databases runs a
    // statement, then each journal gets its filling settings, is opened, filled by one chunk and
    // changed by the same SQL. Only then are two of them filled to the end, so rows written during
    // the filling are part of what the tests read.
    static void SetUpTestSuite() {
        DatabaseFixture& filling = fixtureAt(IndexStage::Filling);
        corpus::CorpusOptions options;
        // Six times the chunk of 1000 rows set below, so one chunk leaves the Filling journal
        // unfinished.
        options.entries = 6000;
        options.reminders = 20;
        options.seed = 7;
        options.withSearchIndex = false; // indexed after the opening, as an older file is
        corpus::writeJournalCorpus(filling.databasePath(), options);
        // Rows the generator may not hold, written before the program indexes the file ...
        filling.prepareFile({
            "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, "
            "IS_PINNED, SYNC_FLAGS) VALUES ('x1', 'Ärger in ÄRGER and ärger 50%_off', "
            "'2025-06-14 10:00:00', 0, 1, NULL), ('x2', 'STRASSE straße', '2025-06-14 "
            "10:00:00', 1, 0, '100000000000000')",
        });
        ASSERT_TRUE(QFile::copy(filling.databasePath(),
                                fixtureAt(IndexStage::Complete).databasePath()));
        ASSERT_TRUE(QFile::copy(filling.databasePath(),
                                fixtureAt(IndexStage::WithoutEntryIndexes).databasePath()));
        // Only this journal gets an inlineIndexRows of 100, which its 6000 entries exceed, so it
        // opens without the entry indexes. The setting has to be there before the first statement
        // opens the database.
        fixtureAt(IndexStage::WithoutEntryIndexes)
            .database()
            .setSearchIndexFilling({.chunkRows = 1000, .inBackground = false, .inlineIndexRows = 100});
        for (DatabaseFixture* fixture : fixtures) {
            if (fixture != fixtures[2])
                fixture->database().setSearchIndexFilling({.chunkRows = 1000, .inBackground = false});
            // Any statement will do to open the database. One chunk is then filled by hand, and
            // with inBackground false no further chunk follows on its own, which keeps the Filling
            // stage where it is.
            runTask(fixture->database().customSelect("SELECT 1"));
            runTask(fixture->database().fillSearchIndexChunk());
            // ... and after, by plain SQL, through the triggers, on both sides of the watermark.
            fixture->prepareFile({
                "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, "
                "ISHIDDEN) VALUES ('x3', 'İstanbul ıı Kelvin \u212A quarterly', '2025-06-14 "
                "10:00:00', 1, 1), ('x4', 'a%b and a_b and a\\b', '2025-06-14T10:00:00', 0, 0)",
                "UPDATE JOURNAL_ENTRIES SET ENTRYCONTENT = 'quarterly Zürich naïve' WHERE ENTRYID "
                "IN (SELECT ENTRYID FROM JOURNAL_ENTRIES WHERE ENTRYCONTENT LIKE '%Quokka%' ORDER "
                "BY rowid LIMIT 1)",
                "UPDATE JOURNAL_ENTRIES SET ENTRYCONTENT = 'quarterly Zürich again' WHERE "
                "rowid = (SELECT max(rowid) - 3 FROM JOURNAL_ENTRIES)",
                "DELETE FROM JOURNAL_ENTRIES WHERE ENTRYID IN (SELECT ENTRYID FROM "
                "JOURNAL_ENTRIES WHERE ENTRYCONTENT LIKE '%Wombat%' LIMIT 1)",
            });
        }
        DatabaseFixture& complete = fixtureAt(IndexStage::Complete);
        DatabaseFixture& unindexed = fixtureAt(IndexStage::WithoutEntryIndexes);
        // fillSearchIndexChunk returns true once nothing is left to fill. The Filling journal is
        // not in this loop and stays at its single chunk.
        for (DatabaseFixture* fixture : {&complete, &unindexed})
            while (!runTask(fixture->database().fillSearchIndexChunk())) {
            }
        ASSERT_FALSE(filling.database().hasSearchIndex());
        ASSERT_TRUE(complete.database().hasSearchIndex());
        ASSERT_TRUE(unindexed.database().hasSearchIndex());
        const QString entryIndexes =
            "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
            "('JOURNAL_ENTRIES_NEWEST', 'JOURNAL_ENTRIES_DAYS', 'JOURNAL_ENTRIES_DIRTY')";
        ASSERT_EQ(complete.column(entryIndexes), QStringList({"3"}));
        ASSERT_EQ(unindexed.column(entryIndexes), QStringList({"0"}));
        ASSERT_FALSE(unindexed.database().hasEntryIndexes());
    }
    static void TearDownTestSuite() {
        // Taken by reference so that the slot itself is cleared. A repeated run sets the suite up
        // again, and fixtureAt would otherwise hand out a deleted fixture.
        for (DatabaseFixture*& fixture : fixtures) {
            delete fixture;
            fixture = nullptr;
        }
    }

    static DatabaseFixture& fixtureAt(IndexStage stage) {
        // The enum value is the slot number, so a new IndexStage needs a longer fixtures array. A
        // fixture is made on first use and stays until TearDownTestSuite.
        DatabaseFixture*& fixture = fixtures[static_cast<int>(stage)];
        if (!fixture)
            fixture = new DatabaseFixture;
        return *fixture;
    }

    // The list as the program reads it along `path`: the first screen, the places of all rows,
    // then every page of entries by rowid.
    static QList<HomeEntry> programList(DatabaseFixture& fixture, const HomeFilters& filters,
                                        const QDateTime& day, homequery::SearchPath path,
                                        const QString& what) {
        CQuery* cQ = &fixture.query();
        const auto never = [] { return false; };
        const std::optional<entryreads::FirstRows> first = runTask(entryreads::readFirstRows(
            cQ, homequery::composeEntryFirstRowsQuery(filters, day, path, EntryRows::kPageSize),
            never));
        const std::optional<EntryRows::Keys> keys = runTask(
            entryreads::readKeys(cQ, homequery::composeEntryKeysQuery(filters, day, path), never));
        if (!first || !keys) {
            ADD_FAILURE() << "stopped without a newer load: " << what.toStdString();
            return {};
        }
        EXPECT_TRUE(EntryRows(first->keys).startsWith(*keys) || keys->rowIds.empty())
            << "the first screen is not the start of the list: " << what.toStdString();
        QList<HomeEntry> entries;
        // Walks the keys page by page, std::min keeping the last page inside the list: 120 keys
        // with pages of 50 would start at 0, 50 and 100, the last with 20 rows.
        for (size_t start = 0; start < keys->rowIds.size(); start += EntryRows::kPageSize) {
            QStringList rowIds;
            for (size_t i = start; i < std::min(keys->rowIds.size(), start + EntryRows::kPageSize); ++i)
                rowIds.append(QString::number(keys->rowIds[i]));
            const QHash<qint64, HomeEntry> page =
                runTask(entryreads::readPageEntries(cQ, rowIds));
            // The page comes back as a hash without order, so the order is taken from the keys. A
            // row missing from the page becomes a default HomeEntry, which keeps the count right
            // and shows up as a difference at its position.
            for (const QString& rowId : rowIds)
                entries.append(page.value(rowId.toLongLong()));
        }
        for (qsizetype i = 0; i < qsizetype(first->keys.rowIds.size()); ++i)
            EXPECT_EQ(first->entries.value(first->keys.rowIds[size_t(i)]), entries.value(i))
                << what.toStdString() << " first screen row " << i;
        return entries;
    }

    // Every path the program may take gives the rows of the reference statement, in its order.
    static void expectSameRows(const HomeFilters& filters, const QDate& day, const QString& what) {
        DatabaseFixture& fixture = fixtureAt(GetParam());
        const QDateTime berlinDay(day, QTime(12, 0), QTimeZone("Europe/Berlin"));
        QList<HomeEntry> expected;
        for (const QStringList& row : rowsOf(fixture.databasePath(), referenceQuery(filters, day)))
            expected.append(homeEntryFromRow(row));

        const bool complete = fixture.database().hasSearchIndex();
        const homequery::SearchPath chosen =
            runTask(entryreads::choosePath(&fixture.query(), complete, filters));
        // While the index is still filling it lacks rows, so only the chosen path is run and that
        // must be the plain scan. With a complete index both are run whatever was chosen, also for
        // filters without a search text.
        QList<homequery::SearchPath> paths = {chosen};
        if (complete) // the other path too: any term may fall on either side of the switch
            paths = {homequery::SearchPath::PlainScan, homequery::SearchPath::IndexCandidates};
        else
            EXPECT_EQ(chosen, homequery::SearchPath::PlainScan) << what.toStdString();
        for (const homequery::SearchPath path : paths) {
            const QString described = what + (path == homequery::SearchPath::PlainScan
                                                  ? QStringLiteral(" (plain scan)")
                                                  : QStringLiteral(" (candidates)"));
            const QList<HomeEntry> actual = programList(fixture, filters, berlinDay, path, described);
            // The sizes come first because the loop indexes expected by the length of actual. A
            // failed ASSERT leaves only this function: the remaining paths of this filter are
            // skipped, and the caller goes on with its next filter.
            ASSERT_EQ(actual.size(), expected.size()) << described.toStdString();
            for (qsizetype i = 0; i < actual.size(); ++i)
                ASSERT_EQ(actual[i], expected[i]) << described.toStdString() << " row " << i;
        }
    }

    static inline DatabaseFixture* fixtures[3] = {nullptr, nullptr, nullptr};
};

const TypeFilter kTypes[] = {TypeFilter::All, TypeFilter::Journal, TypeFilter::Tasks};

QString describe(const HomeFilters& f) {
    // arg fills the lowest-numbered marker left, so the search text goes in last: put in earlier,
    // a term containing something like %5 could take a later value.
    return QStringLiteral("type %1 searching %2 deep %3 cluttered %4 text '%5'")
        .arg(int(f.typeFilter))
        .arg(f.isSearching)
        .arg(f.isDeepSearch)
        .arg(f.showCluttered)
        .arg(f.searchText);
}

TEST_P(EntryListEquivalence, searchesGiveTheRowsOfTheReferenceStatement) {
    // SQLite's own LIKE folds case for ASCII letters only: QUARTERLY finds 'quarterly', but ZÜRICH
    // does not find 'Zürich', and the Kelvin sign U+212A is not a k. A list read through the
    // candidates must neither lose nor gain rows by folding otherwise. The three blanks are not an
    // empty text, so they are searched for like any term.
    const QStringList terms = {
        "quarterly", "QUARTERLY", "Quarterly review", "ar", "e", "Zürich", "zürich", "ZÜRICH",
        "café", "CAFÉ", "Café", "東京", "😀👍", "naïve", "Ærøskøbing", "ärger", "ÄRGER", "straße",
        "STRASSE", "İstanbul", "istanbul", "\u212A", "kelvin", "100%", "%", "_", "%%", "50%_off",
        "a_b", "a%b", "snake_case", "q%y", "qu_rterly", "%arter%", "see also", "\\n", "\\\"",
        "{\"insert\":", "\"bold\":true", "/entry/14000000000", "Quokka", "Wombat", "Xylophone",
        "nothing like this", "   ", "e r",
    };
    for (const TypeFilter type : kTypes) {
        for (const bool deep : {false, true}) {
            for (const QString& term : terms) {
                HomeFilters filters;
                filters.typeFilter = type;
                filters.isSearching = true;
                filters.isDeepSearch = deep;
                filters.showCluttered = deep; // the cluttered mark does not narrow a search
                filters.searchText = term;
                expectSameRows(filters, QDate(2025, 6, 15), describe(filters));
            }
        }
    }
}

TEST_P(EntryListEquivalence, listsAndDaysGiveTheRowsOfTheReferenceStatement) {
    // 14 June 2025 is the date of x1 to x4. 28 March 2010 is the start of summer time in Berlin, a
    // day of 23 hours, so its end is not 24 hours after its start.
    const QDate days[] = {QDate(2025, 6, 14), QDate(2025, 6, 15), QDate(2010, 3, 28),
                          QDate(1995, 6, 15), QDate(1990, 1, 1)};
    for (const TypeFilter type : kTypes) {
        for (const bool cluttered : {false, true}) {
            HomeFilters filters;
            filters.typeFilter = type;
            filters.showCluttered = cluttered;
            expectSameRows(filters, QDate(2025, 6, 15), describe(filters) + " every day");
            for (const QDate& day : days) {
                filters.selectedDay = QDateTime(day, QTime(12, 0));
                expectSameRows(filters, day, describe(filters) + ' ' + day.toString());
            }
            // A search field opened and still empty lists the selected day.
            filters.isSearching = true;
            // The loop above left the last of the days selected, so the day is set again.
            // isSearching also lifts the cluttered condition, which brings x2 into this list for
            // All and Tasks even with showCluttered false.
            filters.selectedDay = QDateTime(days[0], QTime(12, 0));
            expectSameRows(filters, days[0], describe(filters) + " empty search");
        }
    }
}

// A rare term reads the full-text candidates, a common one walks the list in order: the count of
// candidates, capped, decides.
TEST_P(EntryListEquivalence, theNumberOfCandidatesChoosesThePath) {
    DatabaseFixture& fixture = fixtureAt(GetParam());
    const bool complete = fixture.database().hasSearchIndex();
    std::set<homequery::SearchPath> seen;
    // None of these terms may hold a single quote, as each is placed unescaped between quotes in
    // the count below.
    for (const QString term : {"Quokka", "quarterly", "insert", "{\"insert\":", "e r", "ar"}) {
        HomeFilters filters;
        filters.isSearching = true;
        filters.searchText = term;
        const homequery::SearchPath chosen =
            runTask(entryreads::choosePath(&fixture.query(), complete, filters));
        seen.insert(chosen);
        if (!complete || !searchindex::narrowsLike(term)) {
            EXPECT_EQ(chosen, homequery::SearchPath::PlainScan) << term.toStdString();
            continue;
        }
        // Counts without a cap, to know which side of it the term falls on. In the pattern only %1
        // is a marker and the percent signs around it stay: Quokka gives '%Quokka%'.
        const int candidates =
            fixture
                .column(QStringLiteral("SELECT count(*) FROM JOURNAL_ENTRIES_SEARCH WHERE "
                                       "ENTRYCONTENT LIKE '%%1%'")
                            .arg(term))
                .value(0)
                .toInt();
        // The cap itself still belongs to the candidates: a count equal to kCandidateCap reads
        // them, one more walks the list.
        EXPECT_EQ(chosen, candidates <= entryreads::kCandidateCap
                              ? homequery::SearchPath::IndexCandidates
                              : homequery::SearchPath::PlainScan)
            << term.toStdString() << " with " << candidates << " candidates";
    }
    if (complete) {
        EXPECT_EQ(seen.size(), 2) << "no term on one side of the switch";
    }
}

// The places of a whole list come from the ordering index alone under every filter: the rows,
// whose content runs to many pages, are not read for them (a million entries from a cold disk:
// 18 to 20 s through the rows, half a second through the index).
TEST(EntryListPlaces, areReadFromTheOrderingIndexAlone) {
    DatabaseFixture fixture;
    corpus::CorpusOptions options;
    options.entries = 300;
    options.reminders = 0;
    options.withSearchIndex = false;
    corpus::writeJournalCorpus(fixture.databasePath(), options);
    runTask(fixture.database().customSelect("SELECT 1"));
    ASSERT_TRUE(fixture.database().hasEntryIndexes());
    for (const TypeFilter type : kTypes) {
        for (const bool cluttered : {false, true}) {
            HomeFilters filters;
            filters.typeFilter = type;
            filters.showCluttered = cluttered;
            const ComposedQuery keys = homequery::composeEntryKeysQuery(
                filters, QDateTime(QDate(2025, 6, 15), QTime(12, 0)),
                homequery::SearchPath::PlainScan);
            // Column 3 of EXPLAIN QUERY PLAN is the text of each step. COVERING INDEX says that
            // the table is not read, and comparing the whole joined text also rules out a second
            // step such as a temporary b-tree for the ORDER BY.
            EXPECT_EQ(fixture.column("EXPLAIN QUERY PLAN " + keys.sql, 3).join('\n').toStdString(),
                      "SCAN JOURNAL_ENTRIES USING COVERING INDEX JOURNAL_ENTRIES_NEWEST")
                << describe(filters).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, EntryListEquivalence,
                         testing::Values(IndexStage::Filling, IndexStage::Complete,
                                         IndexStage::WithoutEntryIndexes),
                         [](const testing::TestParamInfo<IndexStage>& stage) {
                             // gtest needs distinct names for the instances. A new stage needs a
                             // case here, since without one it would be named withoutEntryIndexes
                             // a second time.
                             switch (stage.param) {
                             case IndexStage::Filling:
                                 return "whileFilling";
                             case IndexStage::Complete:
                                 return "complete";
                             case IndexStage::WithoutEntryIndexes:
                                 break;
                             }
                             return "withoutEntryIndexes";
                         });

} // namespace
