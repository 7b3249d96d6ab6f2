/*
 * Runs the backup commands as the console does and checks both the exit code and the printed text.
 * One test takes a filled database through export, restore into an empty one and a repeated
 * restore; the other goes through inputs that must be refused. Each command has its own
 * ConsoleCapture, so a line printed by an earlier one cannot satisfy a later check.
 */
#include "backup/backup_console.h"
#include "backup_fixture.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = backupconsole::Command::Kind;

// Runs the command's coroutine to its end and returns its exit code. The server address and time
// are fixed, so results do not depend on when the test runs.
int runCommand(BackupDatabase& database, Kind kind, const QString& path) {
    return testsupport::runTask(backupconsole::run(&database.query(), {kind, path}, kServerBase,
                                                   QStringLiteral("2026-12-15T20:00:00Z")));
}

TEST(BackupConsole, exportAndRestorePrintASummaryAndExitZero) {
    QTemporaryDir outside;
    BackupDatabase source;
    source.fillWithEveryForm();
    // This folder does not exist yet; the export creates it.
    const QString folder = QDir(outside.path()).filePath(QStringLiteral("out"));
    BackupDatabase target;
    {
        ConsoleCapture console;
        EXPECT_EQ(runCommand(source, Kind::Export, folder), 0);
        EXPECT_TRUE(console.contains(QStringLiteral("Export finished: ") + folder))
            << console.lines().join('\n').toStdString();
        EXPECT_TRUE(console.contains(QStringLiteral("Backed up 2 rows of VIRTUAL_NOTEBOOKS")));
    }
    {
        ConsoleCapture console;
        // Export is given a folder, but restore is given the backup.json file inside it.
        EXPECT_EQ(runCommand(target, Kind::Restore, QDir(folder).filePath("backup.json")), 0);
        EXPECT_TRUE(console.contains(
            QStringLiteral("Quick links: 2 added, 0 changed, 0 already up to date")))
            << console.lines().join('\n').toStdString();
    }
    // Compares the contents as well, since the printed counts alone would not show a wrongly
    // restored value.
    EXPECT_EQ(target.allRows(false), source.allRows(false));
    {
        ConsoleCapture console;
        // Restoring the same backup again must recognise the rows as already present, report that
        // and still count as success.
        EXPECT_EQ(runCommand(target, Kind::Restore, QDir(folder).filePath("backup.json")), 0);
        EXPECT_TRUE(console.contains(
            QStringLiteral("Nothing to restore: the journal already holds this backup.")));
    }
}

TEST(BackupConsole, failuresPrintTheReasonAndExitOne) {
    QTemporaryDir outside;
    BackupDatabase database;
    const QString notBackup = QDir(outside.path()).filePath(QStringLiteral("notes.json"));
    QFile file(notBackup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The format name is right and the table list is empty but well formed, so the version number
    // is what gets the file refused.
    file.write("{\"format\":\"jotvale-backup\",\"version\":7,\"tables\":[]}");
    file.close();
    {
        ConsoleCapture console;
        EXPECT_EQ(runCommand(database, Kind::Restore, notBackup), 1);
        EXPECT_EQ(console.linesStartingWith(QStringLiteral("Restore failed")),
                  QStringList{QStringLiteral(
                      "Restore failed; the journal is unchanged: This backup has format version 7; "
                      "this version of Jotvale reads version 1 only.")});
    }
    {
        ConsoleCapture console;
        EXPECT_EQ(runCommand(database, Kind::Restore, notBackup + QStringLiteral(".missing")), 1);
        EXPECT_EQ(console.linesStartingWith(QStringLiteral("Restore failed")).size(), 1);
    }
    {
        // An export into a folder that holds something is refused.
        ConsoleCapture console;
        // The notes.json written above is what makes this folder non-empty.
        EXPECT_EQ(runCommand(database, Kind::Export, outside.path()), 1);
        EXPECT_EQ(console.linesStartingWith(QStringLiteral("Export failed: ")).size(), 1);
    }
}

} // namespace
