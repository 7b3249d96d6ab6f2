#pragma once

#include "store/sql_value.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// An open SQLite handle, opened without SQLite's own locking: it must never be used by two threads
// at once. The program's connection lives on the database thread; nothing else touches its handle
// (no sqlite3_interrupt from elsewhere: a statement is stopped by InterruptWhen, on that thread).
class SqliteConnection {
public:
    static constexpr int kBusyTimeoutMs = 5000;

    // Opens (creating when absent) the file at `path`; throws DatabaseError on failure.
    explicit SqliteConnection(const QString& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return m_db; }

    // Runs one statement with the given bindings and discards any rows.
    void exec(const QString& sql, const QList<SqlValue>& params = {});

    // Number of rows changed by the most recent INSERT, UPDATE or DELETE.
    qint64 changes() const;

private:
    sqlite3* m_db = nullptr;
};

// One prepared statement: prepare, bind, step and finalize in one place. Values are always bound,
// never spliced into the SQL text.
class Statement {
public:
    // Prepares the single statement in `sql`; throws when it does not compile or when the text
    // holds more than one statement (the rest would otherwise be dropped without a word).
    Statement(SqliteConnection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the values by position, the first to the first placeholder.
    void bindAll(const QList<SqlValue>& values);
    void bind(int position, const SqlValue& value);

    // Advances to the next row: true when a row is ready, false when done; throws on error.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    SqlValue column(int column) const;

    // Typed reads, for readers that know their columns; each is one or two calls into SQLite.
    // How SQLite stores the column's value in this row. Ask before any other read of the
    // column, which may convert the value.
    enum class StoredAs { Integer, Real, Text, Blob, Null };
    StoredAs storedAs(int column) const;
    // The value of a column stored as an integer (see storedAs), without asking its type again.
    qint64 integerValue(int column) const;
    // For a column declared TEXT, which stores only NULL, text or a blob: its bytes, read without
    // asking its type first; NULL reads as empty. Text and blob bytes are taken as UTF-8, as
    // column() followed by sqlValueToText reads them. Valid until the next step.
    QByteArrayView textBytes(int column) const;

private:
    [[noreturn]] void fail(int code) const;

    SqliteConnection& m_connection;
    sqlite3_stmt* m_statement = nullptr;
};

// While it exists, the connection's statements ask `stop` every few thousand SQLite steps (a
// fraction of a millisecond of work) and are interrupted (SQLITE_INTERRUPT) once it answers true.
class InterruptWhen {
public:
    InterruptWhen(SqliteConnection& connection, const std::function<bool()>& stop);
    ~InterruptWhen();
    InterruptWhen(const InterruptWhen&) = delete;
    InterruptWhen& operator=(const InterruptWhen&) = delete;

private:
    static int ask(void* self);

    sqlite3* m_db;
    const std::function<bool()>& m_stop;
};
