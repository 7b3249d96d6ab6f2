#pragma once

#include "store/search_index.h"
#include "store/sqlite_connection.h"

#include <QObject>
#include <atomic>
#include <exception>
#include <memory>

// Lives on the database thread and owns the connection. Opens it on the first request; the outcome
// of that one attempt, a connection or an error, is kept for the life of the process.
class DatabaseWorker : public QObject {
    Q_OBJECT
public:
    // Returns the open connection, or throws the error of the failed opening.
    SqliteConnection& connection(const QString& path);

    // Whether the full-text index of the entries is complete, so searches may use it; read from
    // any thread.
    bool hasSearchIndex() const { return m_hasSearchIndex.load(); }
    // Set before the first statement.
    void setSearchIndexFilling(SearchIndexFilling filling);
    // Makes the search structures whole (see searchindex::prepare) and fills whatever the index
    // lacks: a few rows at once, more in the background. A failure prints "Skipped the search
    // index: <error>" and leaves searches on the plain scan.
    void ensureSearchIndex(SqliteConnection& connection);
    // Fills one chunk; returns whether the index is complete.
    bool fillSearchIndexChunk(SqliteConnection& connection);
    // Whether the file has every index of the entries (see searchindex::indexDefinitions); a long
    // file that lacked some gets them behind the opening. Read from any thread.
    bool hasEntryIndexes() const { return m_hasEntryIndexes.load(); }

    // A job was queued for the database thread, and a queued job starts (from any thread): an
    // index being built behind the user's statements stops for a queued one.
    void jobQueued() { ++m_queuedJobs; }
    void jobStarted() { --m_queuedJobs; }

private:
    void open(const QString& path);
    // Queues the next chunk behind the statements already waiting.
    void scheduleFilling();
    void fillInBackground();
    // Prints that `what` ("the search index") was skipped, and why.
    void reportSkipped(const char* what, const std::exception& error);
    // Creates the missing indexes of the entries: on the spot in a short file, else behind.
    void ensureEntryIndexes(SqliteConnection& connection);
    void scheduleIndexBuild();
    // Builds the missing indexes while no job waits; one that gives way is built again later.
    void buildIndexesWhenIdle();

    bool m_attempted = false;
    std::unique_ptr<SqliteConnection> m_connection;
    std::exception_ptr m_openError;
    std::atomic<bool> m_hasSearchIndex = false;
    std::atomic<int> m_chunkRows = SearchIndexFilling().chunkRows;
    std::atomic<bool> m_fillInBackground = SearchIndexFilling().inBackground;
    bool m_fillingScheduled = false;
    std::atomic<bool> m_hasEntryIndexes = false;
    std::atomic<int> m_queuedJobs = 0;
    std::atomic<int> m_inlineIndexRows = SearchIndexFilling().inlineIndexRows;
    std::atomic<int> m_indexBuildPauseMs = int(SearchIndexFilling().indexBuildPause.count());
    bool m_indexBuildScheduled = false;
};
