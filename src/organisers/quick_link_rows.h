#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

class CQuery;

// One saved web address of the quick-links drawer (a USER_URLS row); NULL columns read as empty.
struct QuickLink {
    QString id;
    QString title;
    QString url;

    bool operator==(const QuickLink&) const = default;
};

// The statements on USER_URLS.
namespace quicklinkrows {

// The links not deleted, by TITLE in SQLite's BINARY order (every upper-case initial before every
// lower-case one). Throws when the query fails.
QCoro::Task<QList<QuickLink>> load(CQuery& cQ);

// Inserts the link, dirty and not deleted; `link` holds the texts as they are stored.
QCoro::Task<> insert(CQuery& cQ, QuickLink link, QString updatedAt);

// Marks the link deleted and dirty; the row stays until the sync has carried the deletion.
QCoro::Task<> softDelete(CQuery& cQ, QString id, QString updatedAt);

} // namespace quicklinkrows
