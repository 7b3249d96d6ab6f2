#pragma once

#include "store/search_index.h"
#include "store/sqlite_connection.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QString>
#include <QThread>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

class DocumentsFolder;
class DatabaseWorker;

// The rows of one select, read in full, with the names of the result columns.
struct SelectResult {
    QStringList columns;
    QList<QList<SqlValue>> rows;
};

// The local database "jotvale.db" in the documents folder. One SQLite connection, owned by a
// worker thread that runs the queued jobs one at a time in the order they were sent. The file is
// opened lazily: the first job opens it and creates or upgrades the schema before it runs. When
// that opening fails, the job and every later one fail with the same error; nothing retries.
class AppDatabase {
public:
    static constexpr int kSchemaVersion = 10;
    static inline const QString kFileName = QStringLiteral("jotvale.db");

    explicit AppDatabase(const DocumentsFolder& documents);
    ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    // Runs `job(connection)` on the database thread and hands back its result or its exception.
    // A job that must be atomic opens and commits its own transaction (see Transaction).
    template <typename Job>
    auto run(Job job) -> QFuture<std::invoke_result_t<Job&, SqliteConnection&>>;

    // Whether searches may narrow their LIKE through the full-text index (see search_index.h):
    // only once it is complete.
    bool hasSearchIndex() const;
    // Whether the file has every index of the entries; a long file that lacked some opens without
    // them and gets them behind the statements (see SearchIndexFilling).
    bool hasEntryIndexes() const;
    // How a file without the full-text index gets it; set before the first statement.
    void setSearchIndexFilling(SearchIndexFilling filling);
    // Creates whatever search structure is missing on the database thread and fills what the
    // index lacks as the opening does (the repair pass).
    QCoro::Task<> ensureSearchIndex();
    // Fills one chunk of the full-text index; returns whether it is complete.
    QCoro::Task<bool> fillSearchIndexChunk();

    QCoro::Task<SelectResult> customSelect(QString sql, QList<SqlValue> params = {});
    QCoro::Task<> customStatement(QString sql, QList<SqlValue> params = {});

    // Adds `column` to `table` unless PRAGMA table_info lists it (names compared upper-cased).
    // Never throws: a failure prints "Skipped <column> on <table>: <error>".
    static void _ensureColumnExists(SqliteConnection& migrator, const QString& table,
                                    const QString& column, const QString& definition);

private:
    void post(std::function<void(SqliteConnection&)> job,
              std::function<void(std::exception_ptr)> onFailure);

    const DocumentsFolder& m_documents;
    QString m_path; // resolved when the first job is sent
    QThread m_thread;
    DatabaseWorker* m_worker = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT on the database thread; rolls back unless committed.
class Transaction {
public:
    explicit Transaction(SqliteConnection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    SqliteConnection& m_connection;
    bool m_done = false;
};

template <typename Job>
auto AppDatabase::run(Job job) -> QFuture<std::invoke_result_t<Job&, SqliteConnection&>> {
    using Result = std::invoke_result_t<Job&, SqliteConnection&>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    post(
        [promise, job = std::move(job)](SqliteConnection& connection) mutable {
            try {
                if constexpr (std::is_void_v<Result>) {
                    job(connection);
                } else {
                    promise->addResult(job(connection));
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        },
        [promise](std::exception_ptr error) {
            promise->setException(error);
            promise->finish();
        });
    return future;
}
