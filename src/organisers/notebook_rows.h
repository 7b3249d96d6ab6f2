#pragma once

#include "organisers/virtual_notebook.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

class CQuery;

// The statements on VIRTUAL_NOTEBOOKS.
namespace notebookrows {

// A notebook made on this device.
struct NewNotebook {
    QString id;        // microseconds since the Unix epoch, in decimal
    QString name;      // trimmed, never empty
    QString payload;   // NotebookQuery::toPayloadText()
    QString updatedAt; // local "YYYY-MM-DDTHH:MM:SS"
};

// The notebooks not deleted, by SORT_ORDER (rows of equal order as the database returns them).
// Throws when the query fails or any row's payload breaks the query's rules: one bad row fails the
// whole list. UPDATEDAT texts that do not parse read as `now`.
QCoro::Task<QList<VirtualNotebook>> load(CQuery& cQ, QDateTime now);

// Inserts the notebook, dirty and not deleted, with an empty icon and sort order 0.
QCoro::Task<> insert(CQuery& cQ, NewNotebook notebook);

// Marks the notebook deleted and dirty; the row stays until the sync has carried the deletion.
QCoro::Task<> softDelete(CQuery& cQ, QString id, QString updatedAt);

} // namespace notebookrows
