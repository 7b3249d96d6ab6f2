/*
 * Builds a VirtualNotebook from the column texts of one row by position, so kColumns and the
 * indexes in fromSqliteRow must change together.
 */
#include "organisers/virtual_notebook.h"

#include "store/wall_clock.h"

namespace {

// Blanks around the number are ignored: " 7 " gives 7, while "", "7.5" and a number too large for
// int give 0.
int decimal(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

const QStringList VirtualNotebook::kColumns = {
    QStringLiteral("NOTEBOOK_ID"), QStringLiteral("NAME"),       QStringLiteral("QUERY_PAYLOAD"),
    QStringLiteral("ICON"),        QStringLiteral("SORT_ORDER"), QStringLiteral("UPDATEDAT"),
    QStringLiteral("ISDIRTY"),     QStringLiteral("ISDELETED"),
};

// QList::value() yields an empty text past the end, so a short row is read as if the missing
// columns were empty.
VirtualNotebook VirtualNotebook::fromSqliteRow(const QStringList& row, const QDateTime& now) {
    VirtualNotebook notebook;
    notebook.id = row.value(0);
    notebook.name = row.value(1);
    notebook.query = NotebookQuery::fromPayloadText(row.value(2));
    notebook.icon = row.value(3);
    notebook.sortOrder = decimal(row.value(4));
    const QDateTime updated = wallclock::fromIsoText(row.value(5), now.timeZone());
    notebook.updatedAt = updated.isValid() ? updated : now;
    notebook.dirty = decimal(row.value(6));
    if (row.size() > 7)
        notebook.deleted = decimal(row.value(7));
    return notebook;
}
