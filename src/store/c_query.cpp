/*
 * Runs SQL text on the database thread and gives the rows back as text lists, keyed rows, visitor
 * calls or a single answer. The methods that take SQL first rewrite its placeholders, then capture
 * the text and values in a job for AppDatabase::run and await its future. Statements are created
 * and finished inside the job, so what crosses back is plain data, or nothing when a visitor has
 * already consumed the rows.
 */
#include "store/c_query.h"

#include "store/app_database.h"
#include "store/database_error.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace {

// The rows of `sql`, one by one. The row passed is reused for the next one: while `visit` keeps
// no copy of the list itself, nothing is allocated for it per row.
void visitRows(SqliteConnection& c, const QString& sql, const QList<SqlValue>& values,
               const std::function<void(const TextRow&)>& visit) {
    Statement statement(c, sql);
    statement.bindAll(values);
    TextRow row;
    row.resize(statement.columnCount());
    while (statement.step()) {
        // A visitor that copied the list shares its data, and writing here then detaches the row,
        // so the copy stays intact at the price of an allocation.
        for (qsizetype i = 0; i < row.size(); ++i)
            row[i] = sqlValueToText(statement.column(static_cast<int>(i)));
        visit(std::as_const(row));
    }
}

// Values from a string list are bound as text. A column with numeric affinity still compares "5"
// equal to 5, but an expression without affinity does not.
QList<SqlValue> asTextValues(const QStringList& params) {
    QList<SqlValue> values;
    values.reserve(params.size());
    for (const QString& param : params)
        values.append(param);
    return values;
}
} // namespace

// The number in a placeholder is dropped, so values are matched by position: "A = @p2 AND B = @p1"
// becomes "A = ? AND B = ?", and the first value goes to A. A placeholder used twice needs its
// value twice in the list.
QString CQuery::_convertParamSyntax(const QString& sql) {
    static const QRegularExpression placeholder(QStringLiteral("@[pP]\\d+"));
    QString converted = sql;
    converted.replace(placeholder, QStringLiteral("?"));
    return converted;
}

QCoro::Task<> CQuery::execSql(QString sql, QList<SqlValue> params) {
    auto done = m_db.run([sql = _convertParamSyntax(sql), params](SqliteConnection& connection) {
        connection.exec(sql, params);
    });
    co_await done;
}

QCoro::Task<QList<TextRow>> CQuery::arrayQuery(QString sql, QStringList params) {
    auto rows = m_db.run(
        [sql = _convertParamSyntax(sql), values = asTextValues(params)](SqliteConnection& c) {
            Statement statement(c, sql);
            statement.bindAll(values);
            const int columns = statement.columnCount();
            QList<TextRow> rows;
            while (statement.step()) {
                TextRow row;
                row.reserve(columns);
                for (int i = 0; i < columns; ++i)
                    row.append(sqlValueToText(statement.column(i)));
                rows.append(std::move(row));
            }
            return rows;
        });
    co_return co_await rows;
}

QCoro::Task<> CQuery::forEachRow(QString sql, QStringList params,
                                 std::function<void(const TextRow&)> visit) {
    // The visitor runs on the database thread while the caller is suspended, so what it touches
    // must not be used by other threads meanwhile. It has seen its last row when the await
    // resumes.
    auto done = m_db.run([sql = _convertParamSyntax(sql), values = asTextValues(params),
                          visit = std::move(visit)](SqliteConnection& c) {
        visitRows(c, sql, values, visit);
    });
    co_await done;
}

// False means the load was given up, possibly after `visit` has already received some rows, so the
// caller must discard what it gathered. Both callbacks are used on the database thread.
QCoro::Task<bool> CQuery::forEachRowUnlessSuperseded(QString sql, QStringList params,
                                                     std::function<void(const TextRow&)> visit,
                                                     std::function<bool()> superseded) {
    auto done = m_db.run([sql = _convertParamSyntax(sql), values = asTextValues(params),
                          visit = std::move(visit),
                          superseded = std::move(superseded)](SqliteConnection& c) {
        if (superseded())
            return false; // a newer load was started while this one waited its turn
        try {
            // Declared inside the try block so that it lives just as long as the reading of the
            // rows and cannot affect the next job.
            const InterruptWhen interrupt(c, superseded);
            visitRows(c, sql, values, visit);
        } catch (const DatabaseError& error) {
            // An interrupt counts as giving up only while the load is still superseded; any other
            // error, or an interrupt with another cause, reaches the caller.
            if (error.code() == SQLITE_INTERRUPT && superseded())
                return false;
            throw;
        }
        return true;
    });
    co_return co_await done;
}

QCoro::Task<QList<KeyedRow>> CQuery::mapQuery(QString sql) {
    auto rows = m_db.run([sql = _convertParamSyntax(sql)](SqliteConnection& c) {
        Statement statement(c, sql);
        QStringList names;
        // Upper-cased once for all rows, so lookups must use upper-case keys; columns named "id"
        // and "ID" end up under the same key.
        for (int i = 0; i < statement.columnCount(); ++i)
            names.append(statement.columnName(i).toUpper());
        QList<KeyedRow> rows;
        while (statement.step()) {
            KeyedRow row;
            for (int i = 0; i < names.size(); ++i)
                row.set(names[i], statement.column(i));
            rows.append(std::move(row));
        }
        return rows;
    });
    co_return co_await rows;
}

QCoro::Task<bool> CQuery::existsQuery(QString sql, QStringList params) {
    auto found = m_db.run(
        [sql = _convertParamSyntax(sql), values = asTextValues(params)](SqliteConnection& c) {
            Statement statement(c, sql);
            statement.bindAll(values);
            // One step is enough, and the row's content does not matter: a row holding NULL counts
            // as found, and so does a COUNT(*) of 0.
            return statement.step();
        });
    co_return co_await found;
}

QCoro::Task<QString> CQuery::genQuery() {
    auto count = m_db.run([](SqliteConnection& c) {
        Statement statement(c, QStringLiteral("SELECT COUNT(*) FROM JOURNAL_ENTRIES"));
        // A COUNT(*) without GROUP BY yields exactly one row, so both this empty answer and the
        // exception below guard against the unexpected.
        if (!statement.step())
            return QString();
        const QString count = sqlValueToText(statement.column(0));
        if (statement.step())
            throw DatabaseError("The entry count yielded more than one row.");
        return count;
    });
    co_return co_await count;
}
