#pragma once

#include "organisers/notebook_query.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// One row of VIRTUAL_NOTEBOOKS: a saved search with a name. Only id, name and query are used; the
// other columns are carried as read.
struct VirtualNotebook {
    QString id;
    QString name;
    NotebookQuery query;
    QString icon;
    int sortOrder = 0;
    QDateTime updatedAt;
    int dirty = 0;
    int deleted = 0;

    // The columns fromSqliteRow reads, in its order.
    static const QStringList kColumns;

    // A notebook from the column texts of one row (NOTEBOOK_ID, NAME, QUERY_PAYLOAD, ICON,
    // SORT_ORDER, UPDATEDAT, ISDIRTY and, when present, ISDELETED), NULL read as empty text.
    // Number columns that do not parse read as 0; an UPDATEDAT that does not parse reads as `now`.
    // Throws NotebookQueryError when the payload breaks the query's rules.
    static VirtualNotebook fromSqliteRow(const QStringList& row, const QDateTime& now);
};
