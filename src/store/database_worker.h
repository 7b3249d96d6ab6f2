#pragma once

#include "store/sqlite_connection.h"

#include <QObject>
#include <exception>
#include <memory>

// Lives on the database thread and owns the connection. Opens it on the first request; the outcome
// of that one attempt, a connection or an error, is kept for the life of the process.
class DatabaseWorker : public QObject {
    Q_OBJECT
public:
    // Returns the open connection, or throws the error of the failed opening.
    SqliteConnection& connection(const QString& path);

private:
    void open(const QString& path);

    bool m_attempted = false;
    std::unique_ptr<SqliteConnection> m_connection;
    std::exception_ptr m_openError;
};
