#pragma once

#include "backup/backup_progress.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class CQuery;
class SqliteConnection;

struct ExportOptions {
    // The folder to create; it may exist only as an empty folder.
    QString destination;
    // Entry links begin with this address and "/entry/"; they become links to the entry's file.
    QString serverBaseAddress;
    // Written into the backup as "exportedAt".
    QString exportedAt;
};

struct ExportSummary {
    QString folder;
    qint64 entryFiles = 0;
    QList<QPair<QString, qint64>> tableRows; // every table of the backup with its row count
};

// Writes the journal into `options.destination`: "entries/" with one Markdown file per entry that
// is not deleted, and "backup.json" with every row of the four tables as stored. The files are
// written into a hidden folder beside the destination, which takes the destination's name only
// once everything is written; a failed or cancelled export removes it and leaves nothing behind.
namespace journalexport {

inline const QString kEntriesFolder = QStringLiteral("entries");
inline const QString kBackupFile = QStringLiteral("backup.json");

// The work itself, on the database thread, in one read transaction. Throws BackupFileError when the
// destination cannot be used or written, BackupCancelled when `progress` is cancelled.
ExportSummary exportOnConnection(SqliteConnection& connection, const ExportOptions& options,
                                 BackupProgress& progress);

// Sends the export to the database thread as one job.
QCoro::Task<ExportSummary> exportJournal(CQuery* cQ, ExportOptions options,
                                         std::shared_ptr<BackupProgress> progress);

// A folder named `name` inside `parent` that does not exist yet: `name`, then "name (2)" ...
QString unusedFolderIn(const QString& parent, const QString& name);

} // namespace journalexport
