#pragma once

#include "store/sql_value.h"
#include "sync/sync_wire.h"

class SqliteConnection;

namespace syncapply {

// The rows that went up, each with the column values it had when it was collected.
struct UploadedRows {
    QList<KeyedRow> entries;
    QList<KeyedRow> reminders;
    QList<KeyedRow> urls;
    QList<KeyedRow> notebooks;
};

// Takes an accepted sync reply into the database, on the database thread and inside one
// transaction: either all of it lands or none of it does.
//
// First the dirty marks of the uploaded rows are cleared, but only on rows that still hold the
// values that went up: a row edited while the request was in flight stays dirty. Then the server
// rows are written; one that arrives for a row that is still dirty is not written over it, so the
// newer local values survive and go up with the next sync. Answers how many server rows were
// held back that way: the device has not taken in everything the server offered.
int applyAcceptedSync(SqliteConnection& connection, const UploadedRows& uploaded,
                      const syncwire::ServerChanges& changes);

} // namespace syncapply
