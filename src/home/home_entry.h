#pragma once

#include "store/entry_type.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One entry of the home list (and of a drill-down), as read from JOURNAL_ENTRIES. A NULL column
// arrives as the empty text.
struct HomeEntry {
    QString id;
    QString content;
    QString date; // "yyyy-MM-dd HH:mm:ss": the stored date with "T" as a space and no fraction
    EntryType type = EntryType::Journal; // a journal note when the stored text is not a number
    QString recurrence;
    QString assignedTo;
    QString parentEntryId;
    QString syncFlags;
    int isPinned = 0;
    QString breadcrumbName; // drill-down children only: the text of the link that named it

    bool operator==(const HomeEntry&) const = default;
};

// The columns every entry list selects, in this order.
inline const QString kHomeEntryColumns = QStringLiteral(
    "ENTRYID, ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, RECURRENCE_RULE, ASSIGNED_TO, PARENT_ENTRY_ID, "
    "SYNC_FLAGS, IS_PINNED");

// Builds the entry from one row of those columns; a short row leaves the missing members empty.
HomeEntry homeEntryFromRow(const QStringList& row);
