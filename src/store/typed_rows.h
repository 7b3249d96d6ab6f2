#pragma once

#include "store/app_database.h"
#include "store/c_query.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <type_traits>
#include <utility>

namespace typedrows {

// Awaits `rows` and takes the list out of the future, so that the caller holds the only reference
// to it and can change it without a copy being made first.
template <typename Row> QCoro::Task<QList<Row>> take(QFuture<QList<Row>> rows) {
    co_await rows; // rethrows the job's error; the copy it hands back is dropped at once
    co_return rows.takeResult();
}

} // namespace typedrows

// The rows of one select, each turned into its value on the database thread by `readRow`, which
// is handed the statement standing on the row; only the finished list comes back. For readers
// that know the types of their columns, so that no row is turned into text or keyed by name on
// the way. The statement is sent at once, in the order of the caller's other statements; errors of
// the database reach the awaiting caller unchanged.
template <typename ReadRow>
auto readTypedRows(CQuery& cQ, const QString& sql, QList<SqlValue> params, ReadRow readRow)
    -> QCoro::Task<QList<std::invoke_result_t<ReadRow&, const Statement&>>> {
    using Row = std::invoke_result_t<ReadRow&, const Statement&>;
    QFuture<QList<Row>> rows =
        cQ.database().run([sql = CQuery::_convertParamSyntax(sql), params = std::move(params),
                           readRow = std::move(readRow)](SqliteConnection& connection) {
            Statement statement(connection, sql);
            statement.bindAll(params);
            QList<Row> read;
            while (statement.step())
                read.append(readRow(std::as_const(statement)));
            return read;
        });
    return typedrows::take(std::move(rows));
}
