/*
 * Opens a SQLite database and runs single statements on it, turning failed calls into
 * DatabaseError. A Statement is compiled in its constructor, then takes its values through bind,
 * is advanced by step and read column by column on each row; exec goes through the same path and
 * drops the rows. Statements borrow the connection's handle, so they must be gone before the
 * connection is. InterruptWhen hooks into that handle too and makes a long-running step fail once
 * its caller asks for a stop.
 */
#include "store/sqlite_connection.h"

#include "store/database_error.h"

#include <sqlite3.h>

namespace {
// SQLite keeps the message of the latest call on the handle only, so this has to run before
// another call replaces it. Without a handle, just the general text for the code is left.
std::string errorText(sqlite3* db, int code) {
    if (db)
        return sqlite3_errmsg(db);
    return sqlite3_errstr(code);
}

// `tail` is where SQLite stopped compiling. After "SELECT 1; " only a blank is left, which passes;
// after "SELECT 1; SELECT 2" the "S" ends the scan with false.
bool onlySeparatorsLeft(const char* tail) {
    for (; tail && *tail; ++tail) {
        const char c = *tail;
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ';')
            return false;
    }
    return true;
}
} // namespace

SqliteConnection::SqliteConnection(const QString& path) {
    const QByteArray file = path.toUtf8();
    // Without SQLite's per-connection mutex: a connection is only ever used by one thread at a
    // time (the database thread, or the thread of a tool that opens its own), and that mutex was
    // locked and unlocked by every read of a column.
    const int code = sqlite3_open_v2(file.constData(), &m_db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                         SQLITE_OPEN_NOMUTEX,
                                     nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. The message is copied before
        // the close frees it, and the close is done here because the destructor does not run when
        // a constructor throws.
        const std::string message = errorText(m_db, code);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseError("Cannot open " + file.toStdString() + ": " + message, code);
    }
    // Error codes carry their detail from here on: a broken UNIQUE constraint arrives as 2067,
    // whose low byte (2067 & 0xff = 19) is the plain SQLITE_CONSTRAINT.
    sqlite3_extended_result_codes(m_db, 1);
    // Another connection to the same file (a second program window, a backup tool) may hold a
    // lock for a moment; wait for it instead of failing the statement at once.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
}

SqliteConnection::~SqliteConnection() {
    // sqlite3_close refuses to close while a statement is not finalized, so each Statement must be
    // destroyed first.
    sqlite3_close(m_db);
}

void SqliteConnection::exec(const QString& sql, const QList<SqlValue>& params) {
    Statement statement(*this, sql);
    statement.bindAll(params);
    // Stepping goes on to the end because a statement that returns rows is not finished after its
    // first one.
    while (statement.step()) {
    }
}

qint64 SqliteConnection::changes() const {
    return sqlite3_changes64(m_db);
}

Statement::Statement(SqliteConnection& connection, const QString& sql)
    : m_connection(connection) {
    // Held in a variable because `tail` points into these bytes after the compile.
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v2(connection.handle(), text.constData(),
                                        static_cast<int>(text.size()), &m_statement, &tail);
    if (code != SQLITE_OK)
        fail(code);
    if (!onlySeparatorsLeft(tail)) {
        // Finalized by hand, since the destructor does not run for an object whose constructor
        // throws.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        throw DatabaseError("Only one SQL statement may be run at a time: " + text.toStdString());
    }
}

Statement::~Statement() {
    sqlite3_finalize(m_statement);
}

void Statement::bindAll(const QList<SqlValue>& values) {
    // SQLite counts placeholders from 1, the list from 0.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

void Statement::bind(int position, const SqlValue& value) {
    struct Binder {
        sqlite3_stmt* statement;
        int position;
        int operator()(std::monostate) const { return sqlite3_bind_null(statement, position); }
        int operator()(qint64 number) const {
            return sqlite3_bind_int64(statement, position, number);
        }
        int operator()(double number) const {
            return sqlite3_bind_double(statement, position, number);
        }
        int operator()(const QString& text) const {
            // These bytes die when the function returns; SQLITE_TRANSIENT makes SQLite take its
            // own copy during the call.
            const QByteArray bytes = text.toUtf8();
            return sqlite3_bind_text64(statement, position, bytes.constData(),
                                       static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
        }
        int operator()(const QByteArray& bytes) const {
            return sqlite3_bind_blob64(statement, position, bytes.constData(),
                                       static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
        }
    };
    if (!m_statement)
        return; // an empty statement (only a comment) has nothing to bind
    const int code = std::visit(Binder{m_statement, position}, value);
    if (code != SQLITE_OK)
        fail(code);
}

bool Statement::step() {
    if (!m_statement)
        return false;
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // SQLITE_INTERRUPT ends up here as well, so a statement stopped by InterruptWhen reaches its
    // caller as a DatabaseError with that code.
    fail(code);
}

void Statement::reset() {
    if (m_statement) {
        sqlite3_reset(m_statement);
        // A reset alone keeps the old bindings; clearing them makes a placeholder that is not
        // bound again NULL instead of last round's value.
        sqlite3_clear_bindings(m_statement);
    }
}

int Statement::columnCount() const {
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

QString Statement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

SqlValue Statement::column(int column) const {
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return static_cast<qint64>(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        // The explicit length keeps text whole that contains a zero byte.
        return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        // Copies the bytes, as SQLite's buffer lasts only until the next step. An empty blob stays
        // a QByteArray and does not turn into NULL.
        return QByteArray(data, sqlite3_column_bytes(m_statement, column));
    }
    default:
        return std::monostate{};
    }
}

Statement::StoredAs Statement::storedAs(int column) const {
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return StoredAs::Integer;
    case SQLITE_FLOAT:
        return StoredAs::Real;
    case SQLITE_TEXT:
        return StoredAs::Text;
    case SQLITE_BLOB:
        return StoredAs::Blob;
    default:
        return StoredAs::Null;
    }
}

// SQLite converts whatever is stored, so a NULL would read as 0; storedAs tells the two apart.
qint64 Statement::integerValue(int column) const {
    return static_cast<qint64>(sqlite3_column_int64(m_statement, column));
}

QByteArrayView Statement::textBytes(int column) const {
    // The text first, then its length, so that the length is that of the text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(text, text ? sqlite3_column_bytes(m_statement, column) : 0);
}

void Statement::fail(int code) const {
    throw DatabaseError(errorText(m_connection.handle(), code), code);
}

namespace {

// SQLite steps between two questions whether to stop.
constexpr int kStepsBetweenChecks = 4000;

} // namespace

// `stop` is kept by reference and must outlive this object, so a lambda passed directly, which
// becomes a temporary std::function, would not do. A connection has one progress handler: a second
// InterruptWhen replaces the first, and its end leaves none.
InterruptWhen::InterruptWhen(SqliteConnection& connection, const std::function<bool()>& stop)
    : m_db(connection.handle())
    , m_stop(stop) {
    sqlite3_progress_handler(m_db, kStepsBetweenChecks, &InterruptWhen::ask, this);
}

InterruptWhen::~InterruptWhen() {
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

int InterruptWhen::ask(void* self) {
    return static_cast<InterruptWhen*>(self)->m_stop() ? 1 : 0;
}
