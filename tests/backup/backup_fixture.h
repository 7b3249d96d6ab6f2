#pragma once

#include "backup/journal_export.h"
#include "backup/journal_restore.h"
#include "support/database_fixture.h"

#include <QStringList>
#include <QTemporaryDir>

// A journal database ready for export and restore tests: the schema made, the pinned column
// patched in and the insert triggers of the repair pass in place, as in the running program.
class BackupDatabase : public DatabaseFixture {
public:
    BackupDatabase();

    void exec(const QString& sql, const QList<SqlValue>& params = {});
    // Every row of `table` in key order, each value tagged with its storage class ("t:", "i:",
    // "r:", "b:", "null"), read through a connection of its own; ISDIRTY left out unless asked.
    QStringList rowsOf(const QString& table, bool withDirty = true) const;
    // rowsOf every table of a backup.
    QStringList allRows(bool withDirty = true) const;

    // Fills the journal with every rule, flag and content form.
    void fillWithEveryForm();
};

ExportSummary exportTo(BackupDatabase& database, const QString& destination,
                       BackupProgress* progress = nullptr);
RestoreSummary planFrom(BackupDatabase& database, const QString& backupFile);
RestoreSummary restoreFrom(BackupDatabase& database, const QString& backupFile);

inline const QString kServerBase = QStringLiteral("https://sync.example.org");
