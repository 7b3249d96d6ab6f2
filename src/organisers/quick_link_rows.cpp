/*
 * Runs the SQL on USER_URLS behind the quick links: reading, adding and marking as deleted.
 * Nothing is caught here, so an exception from the query reaches the caller's co_await.
 */
#include "organisers/quick_link_rows.h"

#include "store/c_query.h"

#include <memory>

namespace quicklinkrows {

QCoro::Task<QList<QuickLink>> load(CQuery& cQ) {
    // The row callback holds its own reference, so the list lives as long as either the callback
    // or this coroutine needs it.
    const auto links = std::make_shared<QList<QuickLink>>();
    auto reading = cQ.forEachRow(
        QStringLiteral("SELECT URL_ID, TITLE, URL FROM USER_URLS WHERE ISDELETED = 0 ORDER BY TITLE"),
        {}, [links](const TextRow& row) {
            links->append(QuickLink{row.value(0), row.value(1), row.value(2)});
        });
    co_await reading;
    co_return std::move(*links);
}

QCoro::Task<> insert(CQuery& cQ, QuickLink link, QString updatedAt) {
    const QList<SqlValue> params = {link.id, link.title, link.url, updatedAt};
    auto inserting = cQ.execSql(
        QStringLiteral("INSERT INTO USER_URLS (URL_ID, TITLE, URL, UPDATEDAT, ISDIRTY, ISDELETED) "
                       "VALUES (?, ?, ?, ?, 1, 0)"),
        params);
    co_await inserting;
}

QCoro::Task<> softDelete(CQuery& cQ, QString id, QString updatedAt) {
    // The time comes first because the placeholder of UPDATEDAT precedes that of URL_ID in the
    // statement.
    const QList<SqlValue> params = {updatedAt, id};
    auto updating = cQ.execSql(
        QStringLiteral("UPDATE USER_URLS SET ISDELETED = 1, ISDIRTY = 1, UPDATEDAT = ? WHERE URL_ID = ?"),
        params);
    co_await updating;
}

} // namespace quicklinkrows
