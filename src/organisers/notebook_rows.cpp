/*
 * Reads, inserts and soft-deletes notebook rows through CQuery. Inserting and deleting both set
 * ISDIRTY, and a deleted row is only hidden by the ISDELETED condition in load(). Each function
 * waits for its statement.
 */
#include "organisers/notebook_rows.h"

#include "store/c_query.h"

#include <memory>

namespace notebookrows {

QCoro::Task<QList<VirtualNotebook>> load(CQuery& cQ, QDateTime now) {
    const QString sql = QStringLiteral("SELECT ") + VirtualNotebook::kColumns.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM VIRTUAL_NOTEBOOKS WHERE ISDELETED = 0 ORDER BY SORT_ORDER ASC");
    // Rows become notebooks on the database thread as they are read; a bad payload throws there
    // and fails the whole load.
    const auto notebooks = std::make_shared<QList<VirtualNotebook>>();
    // The callback shares ownership of the list with this coroutine, so the list lives as long as
    // either needs it.
    auto reading = cQ.forEachRow(sql, {}, [notebooks, now](const TextRow& row) {
        notebooks->append(VirtualNotebook::fromSqliteRow(row, now));
    });
    co_await reading;
    co_return std::move(*notebooks);
}

QCoro::Task<> insert(CQuery& cQ, NewNotebook notebook) {
    // The order must match the six placeholders: the empty text is ICON and "0" is SORT_ORDER. The
    // dirty and deleted flags are fixed in the SQL.
    const QList<SqlValue> params = {notebook.id,      notebook.name,         notebook.payload,
                                    QString(),        QStringLiteral("0"),   notebook.updatedAt};
    auto inserting = cQ.execSql(
        QStringLiteral("INSERT INTO VIRTUAL_NOTEBOOKS (NOTEBOOK_ID, NAME, QUERY_PAYLOAD, ICON, "
                       "SORT_ORDER, UPDATEDAT, ISDIRTY, ISDELETED) VALUES (?, ?, ?, ?, ?, ?, 1, 0)"),
        params);
    co_await inserting;
}

QCoro::Task<> softDelete(CQuery& cQ, QString id, QString updatedAt) {
    // The timestamp comes first because SET precedes WHERE; swapped, the statement would look for
    // a notebook whose id is the timestamp.
    const QList<SqlValue> params = {updatedAt, id};
    auto updating = cQ.execSql(QStringLiteral("UPDATE VIRTUAL_NOTEBOOKS SET ISDELETED = 1, "
                                              "ISDIRTY = 1, UPDATEDAT = ? WHERE NOTEBOOK_ID = ?"),
                               params);
    co_await updating;
}

} // namespace notebookrows
