#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class SqliteConnection;

// How the full-text index of a file that lacks it is filled after the opening.
struct SearchIndexFilling {
    // Rows per transaction: small enough that a statement of the user's waits only a moment
    // behind a chunk.
    int chunkRows = 1000;
    // Chunk after chunk on the database thread, the user's statements in between; off, only
    // AppDatabase::fillSearchIndexChunk() fills it (tests that stop half-way).
    bool inBackground = true;
    // A file with at most this many entries gets its missing indexes on the spot; a longer one
    // opens without them and they are built behind it, once nothing else waits (reads work
    // without them meanwhile, only slower).
    int inlineIndexRows = 20000;
    // How long the database thread must have had nothing to do before such a build starts or
    // starts again after it gave way to a statement.
    std::chrono::milliseconds indexBuildPause{500};
};


// What makes lists and searches over many entries fast, kept beside the program's tables: the
// indexes the entry lists are read through and a trigram full-text index of ENTRYCONTENT. All of
// it is additive: the sync and older copies of the program never name it, and the triggers keep
// the full-text index current whoever writes the entries.
//
// The full-text index of a file that has entries but no index yet is filled after the opening, a
// chunk of rows at a time in rowid order. A watermark in JOURNAL_ENTRIES_SEARCH_STATE says how
// far it got (NULL: not started; the largest rowid there can be: complete). The triggers act only
// on rows at or below the watermark; rows above it are indexed when the filling reaches them, as
// they are then. So whatever is written meanwhile, by this program or an older copy, the index
// ends up as a fresh build would make it, and a restart continues where the last run stopped.
namespace searchindex {

// The full-text table: external content (it stores no copy of the text), rows keyed by the
// entry's rowid, trigram tokens folded to lower case, without positions (a third of the size):
// it names candidate rows, and the LIKE on the entries decides.
inline const QString kTable = QStringLiteral("JOURNAL_ENTRIES_SEARCH");
// One row, one column: BUILT_UPTO, the watermark.
inline const QString kStateTable = QStringLiteral("JOURNAL_ENTRIES_SEARCH_STATE");

// The index names, each with the statement that creates it.
struct IndexDefinition {
    QString name;
    QStringList columns; // the JOURNAL_ENTRIES columns it needs
    QString creation;
};
QList<IndexDefinition> indexDefinitions();

// The full-text table, its state table and the three triggers, in creation order.
QStringList searchTableCreations();
QStringList searchTriggerNames();

enum class Readiness {
    Unavailable, // the file has no entry content to index
    Filling,     // rows above the watermark wait to be indexed
    Complete,
};

// Creates whatever of the full-text index is missing: the table with its state and triggers (the
// indexes above are missingIndexes and createIndexes). When any piece was missing, it is made
// again empty (writes made meanwhile never reached it) and waits to be filled. Fills nothing
// itself, so it is quick on any file. Throws on a database error.
Readiness prepare(SqliteConnection& connection);

// Indexes up to `rows` more entries above the watermark in one transaction and moves the
// watermark past them; Complete once no entry is left above it. Throws on a database error.
Readiness fillChunk(SqliteConnection& connection, int rows);

// Whether at most `rows` entries wait to be indexed.
bool fewLeft(SqliteConnection& connection, int rows);

// The indexes above that the file lacks and whose columns it has.
QList<IndexDefinition> missingIndexes(SqliteConnection& connection);

// Whether the file holds at most `rows` entries.
bool atMostEntries(SqliteConnection& connection, int rows);

// Creates `indexes` one after the other. A creation stops (and is rolled back) as soon as
// `giveWay` answers true; returns whether all were created. Throws on any other database error.
bool createIndexes(SqliteConnection& connection, const QList<IndexDefinition>& indexes,
                   const std::function<bool()>& giveWay);

// The missing indexes, prepare() and everything filled at once (a file being written from scratch).
Readiness prepareAndFill(SqliteConnection& connection);

// The LIKE pattern `%term%` can be narrowed by the full-text index: the term holds a run of three
// or more characters without a "%" or "_".
bool narrowsLike(const QString& term);

} // namespace searchindex
