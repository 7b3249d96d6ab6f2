#pragma once

#include "store/app_database.h"
#include "store/c_query.h"

#include <QFuture>
#include <QList>
#include <type_traits>
#include <utility>

// The rows of one select, each turned into its value on the database thread by `readRow`, which
// is handed the statement standing on the row; only the finished list comes back. For readers
// that know the types of their columns, so that no row is turned into text or keyed by name on
// the way. The statement is sent at once, in the order of the caller's other statements; errors of
// the database reach the awaiting caller unchanged.
template <typename ReadRow>
auto readTypedRows(CQuery& cQ, const QString& sql, QList<SqlValue> params, ReadRow readRow)
    -> QFuture<QList<std::invoke_result_t<ReadRow&, const Statement&>>> {
    using Row = std::invoke_result_t<ReadRow&, const Statement&>;
    return cQ.database().run([sql = CQuery::_convertParamSyntax(sql), params = std::move(params),
                              readRow = std::move(readRow)](SqliteConnection& connection) {
        Statement statement(connection, sql);
        statement.bindAll(params);
        QList<Row> rows;
        while (statement.step())
            rows.append(readRow(std::as_const(statement)));
        return rows;
    });
}
