#pragma once

#include "backup/backup_progress.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class CQuery;
class SqliteConnection;

// What a restore does to one table. A row of the backup is added when this journal lacks its id,
// replaces the row here when its UPDATEDAT is later, and is left alone otherwise; a row without a
// usable id (none, empty or "null") is skipped, since it cannot be matched.
struct TableRestoreCounts {
    QString table;
    qint64 added = 0;
    qint64 changed = 0;
    qint64 unchanged = 0;
    qint64 skipped = 0;
};

struct RestoreSummary {
    QList<TableRestoreCounts> tables; // in the order of the backup
    qint64 rowsRead() const;
    bool changesNothing() const;
    // One line per table: "Entries: 3 to add, 1 to change, 20 already up to date" (with
    // "added"/"changed" once applied, and ", 1 skipped without an id" when rows were skipped).
    QStringList lines(bool applied) const;
};

namespace journalrestore {

// The comparable form of an UPDATEDAT: the first "T" a space, no "Z", no fraction of seconds.
// NULL and the empty text are older than any time.
QString comparableTime(const QString& updatedAt);

// Reads and checks the whole backup and counts what a restore would do; changes nothing. It runs
// the merge in a transaction that it rolls back, so the counts are those the apply will give.
// Throws BackupFileError for a file that is not a readable backup of this version.
RestoreSummary planOnConnection(SqliteConnection& connection, const QString& path,
                                BackupProgress& progress);
// Merges the backup in one transaction: added and changed rows take every value of the backup and
// are marked dirty, so the next sync uploads them; nothing is deleted. On any error or a cancel
// the transaction is rolled back and the journal is as it was.
RestoreSummary applyOnConnection(SqliteConnection& connection, const QString& path,
                                 BackupProgress& progress);

// The same, each sent to the database thread as one job.
QCoro::Task<RestoreSummary> planRestore(CQuery* cQ, QString path,
                                        std::shared_ptr<BackupProgress> progress);
QCoro::Task<RestoreSummary> applyRestore(CQuery* cQ, QString path,
                                         std::shared_ptr<BackupProgress> progress);

} // namespace journalrestore
