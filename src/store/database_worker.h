#pragma once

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

    // Whether the full-text index of the entries was found or made complete; read from any thread.
    bool hasSearchIndex() const { return m_hasSearchIndex.load(); }
    // Makes the search structures complete (see searchindex::ensure) and notes the outcome. A
    // failure prints "Skipped the search index: <error>" and leaves searches on the plain scan.
    void ensureSearchIndex(SqliteConnection& connection);

private:
    void open(const QString& path);

    bool m_attempted = false;
    std::unique_ptr<SqliteConnection> m_connection;
    std::exception_ptr m_openError;
    std::atomic<bool> m_hasSearchIndex = false;
};
