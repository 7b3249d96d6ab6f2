#pragma once

#include "store/sql_value.h"

#include <QCoroTask>
#include <functional>

class AppDatabase;

// The one door through which the program's SQL reaches the database. Rewrites "@p<digits>"
// placeholders to "?", binds the parameters by position and returns rows in fixed shapes.
// Errors of the database are passed to the caller unchanged.
//
// Every operation sends its statement before its first suspension, so statements issued one after
// another run in that order even when the caller does not wait in between.
class CQuery {
public:
    explicit CQuery(AppDatabase& database)
        : m_db(database) {}

    AppDatabase& database() const { return m_db; }

    // For INSERT, UPDATE, DELETE and schema statements; each value bound by its own type.
    QCoro::Task<> execSql(QString sql, QList<SqlValue> params = {});
    // Rows as text: NULL becomes "", numbers their decimal form.
    QCoro::Task<QList<TextRow>> arrayQuery(QString sql, QStringList params = {});
    // The rows of arrayQuery, handed one by one to `visit` on the database thread as they are
    // read, so that a large result is turned into its final form there, without a list of all
    // rows in between. The row passed is reused for the next one; `visit` keeps what it needs.
    QCoro::Task<> forEachRow(QString sql, QStringList params,
                             std::function<void(const TextRow&)> visit);
    // forEachRow for a load that a newer one may supersede. `superseded` is asked on the database
    // thread before the statement starts and every few thousand of its steps; once it answers
    // true the statement is interrupted there. Returns false when the load was stopped that way
    // (the rows visited so far are then only a part), true when every row was visited.
    QCoro::Task<bool> forEachRowUnlessSuperseded(QString sql, QStringList params,
                                                 std::function<void(const TextRow&)> visit,
                                                 std::function<bool()> superseded);
    // Rows keyed by the upper-cased column name, values as SQLite returns them.
    QCoro::Task<QList<KeyedRow>> mapQuery(QString sql);
    QCoro::Task<bool> existsQuery(QString sql, QStringList params);
    // The entry count as text, "" when the count yields no row or NULL.
    QCoro::Task<QString> genQuery();

    static QString _convertParamSyntax(const QString& sql);

private:
    AppDatabase& m_db;
};
