/*
 * Runs database work on one worker thread and returns the results to the callers as awaitable
 * tasks. The public coroutines wrap their SQL or worker call in a job for run(), which passes it
 * to post(); that queues it for the worker, whose connection is obtained when the job's turn
 * comes. Column upgrades and transactions work directly on a connection and so belong inside such
 * a job.
 */
#include "store/app_database.h"

#include "platform/console.h"
#include "platform/documents_folder.h"
#include "store/database_worker.h"

#include <QDir>

AppDatabase::AppDatabase(const DocumentsFolder& documents)
    : m_documents(documents) {
    m_thread.setObjectName(QStringLiteral("database"));
    m_worker = new DatabaseWorker;
    // Makes the calls queued in post() run on m_thread; the object can be moved because it has no
    // parent.
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

AppDatabase::~AppDatabase() {
    // An index being built behind the statements stops at once instead of holding the exit up.
    m_worker->jobQueued();
    m_thread.quit();
    // The worker may be deleted here only once its thread has ended, as a job could still be using
    // it before that.
    m_thread.wait();
    delete m_worker;
}

void AppDatabase::post(std::function<void(SqliteConnection&)> job,
                       std::function<void(std::exception_ptr)> onFailure) {
    // Resolved on the calling thread and kept; each job gets its own copy, so the worker does not
    // read m_path.
    if (m_path.isEmpty())
        m_path = QDir(m_documents.path()).filePath(kFileName);
    DatabaseWorker* worker = m_worker;
    // Announced before queueing, so that an index being built gives way to this job; the queued
    // call reports jobStarted even when the opening then fails.
    worker->jobQueued();
    // Queued calls to one receiver are delivered in the order they were posted, which is what
    // keeps the statements in the order the callers issued them.
    QMetaObject::invokeMethod(
        worker,
        [worker, path = m_path, job = std::move(job), onFailure = std::move(onFailure)] {
            worker->jobStarted();
            SqliteConnection* connection = nullptr;
            try {
                connection = &worker->connection(path);
            } catch (...) {
                // Without a connection the job cannot run, so the error goes to the caller's
                // future by this separate path.
                onFailure(std::current_exception());
                return;
            }
            // Outside the try block: the jobs made by run() catch their own exceptions and store
            // them in the future.
            job(*connection);
        },
        Qt::QueuedConnection);
}

bool AppDatabase::hasSearchIndex() const {
    return m_worker->hasSearchIndex();
}

bool AppDatabase::hasEntryIndexes() const {
    return m_worker->hasEntryIndexes();
}

void AppDatabase::setSearchIndexFilling(SearchIndexFilling filling) {
    m_worker->setSearchIndexFilling(filling);
}

QCoro::Task<bool> AppDatabase::fillSearchIndexChunk() {
    DatabaseWorker* worker = m_worker;
    auto filled =
        run([worker](SqliteConnection& connection) { return worker->fillSearchIndexChunk(connection); });
    co_return co_await filled;
}

QCoro::Task<> AppDatabase::ensureSearchIndex() {
    DatabaseWorker* worker = m_worker;
    auto done = run([worker](SqliteConnection& connection) { worker->ensureSearchIndex(connection); });
    co_await done;
}

QCoro::Task<SelectResult> AppDatabase::customSelect(QString sql, QList<SqlValue> params) {
    auto selected = run([sql, params](SqliteConnection& connection) {
        Statement statement(connection, sql);
        statement.bindAll(params);
        SelectResult result;
        // Names are read before the first step, so a select without rows still reports its
        // columns.
        for (int i = 0; i < statement.columnCount(); ++i)
            result.columns.append(statement.columnName(i));
        while (statement.step()) {
            QList<SqlValue> row;
            row.reserve(result.columns.size());
            for (int i = 0; i < result.columns.size(); ++i)
                row.append(statement.column(i));
            result.rows.append(std::move(row));
        }
        return result;
    });
    co_return co_await selected;
}

QCoro::Task<> AppDatabase::customStatement(QString sql, QList<SqlValue> params) {
    auto done = run([sql, params](SqliteConnection& connection) { connection.exec(sql, params); });
    co_await done;
}

// The column must be passed in upper case: the listed names are upper-cased but `column` is not,
// so "Title" would not match "TITLE" and the ALTER TABLE would be tried again.
void AppDatabase::_ensureColumnExists(SqliteConnection& migrator, const QString& table,
                                      const QString& column, const QString& definition) {
    try {
        QStringList names;
        {
            // The inner block ends this statement before ALTER TABLE runs on the same connection.
            // A table that does not exist lists no columns, so the ALTER TABLE then fails and is
            // reported below.
            Statement info(migrator,
                           QStringLiteral("PRAGMA table_info(") + table + QStringLiteral(")"));
            int nameColumn = -1;
            for (int i = 0; i < info.columnCount(); ++i)
                if (info.columnName(i) == QLatin1String("name"))
                    nameColumn = i;
            while (info.step())
                names.append(sqlValueToText(info.column(nameColumn)).toUpper());
        }
        if (names.contains(column))
            return;
        // SQLite binds values, not identifiers, so the names and the definition go into the text
        // as given.
        migrator.exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") +
                      column + QLatin1Char(' ') + definition + QLatin1Char(';'));
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Skipped ") + column + QStringLiteral(" on ") + table +
                           QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
}

Transaction::Transaction(SqliteConnection& connection)
    : m_connection(connection) {
    // IMMEDIATE takes the write lock now instead of at the first write, so a busy database shows
    // up before any work is done. If this throws, the destructor does not run and no ROLLBACK is
    // sent.
    m_connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction() {
    if (!m_done) {
        // The destructor may run while another exception unwinds the stack, and one escaping here
        // would end the program.
        try {
            m_connection.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
            // SQLite may already have rolled back after the error that brought us here.
        }
    }
}

void Transaction::commit() {
    m_connection.exec(QStringLiteral("COMMIT"));
    // Set after COMMIT has succeeded; if it throws, the destructor still rolls back.
    m_done = true;
}
