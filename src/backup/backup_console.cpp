/*
 * Runs an export or a restore as a coroutine and reports on it in console lines. run() picks the
 * work, awaits it and turns an exception into a printed reason and exit code 1. The work and a
 * ProgressPrinter share one BackupProgress: the work moves the numbers, and the printer reads them
 * on a timer, so progress appears only while the event loop gets its turn.
 */
#include "backup/backup_console.h"

#include "backup/journal_export.h"
#include "backup/journal_restore.h"
#include "platform/console.h"

#include <QTimer>
#include <exception>
#include <memory>

namespace backupconsole {

namespace {

// Prints "<what>: <done> of <total>" every half second while the numbers move.
class ProgressPrinter {
public:
    ProgressPrinter(QString what, std::shared_ptr<BackupProgress> progress)
        : m_what(std::move(what))
        , m_progress(std::move(progress)) {
        m_timer.setInterval(500);
        // The lambda holds a plain this, which is valid because the timer is a member: it dies
        // with the printer and its connection ends there.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { print(); });
        m_timer.start();
    }

private:
    void print() {
        const qint64 done = m_progress->done();
        // m_lastPrinted starts at 0, so nothing is printed before the first row is done, and a
        // count that stands still is not repeated.
        if (done == m_lastPrinted)
            return;
        m_lastPrinted = done;
        const qint64 total = m_progress->total();
        // Without a known total the second half is left out: 120 rows done give "Exported rows:
        // 120 of 500" with a total of 500, and "Exported rows: 120" with 0.
        console::printLine(total > 0 ? QStringLiteral("%1: %2 of %3").arg(m_what).arg(done).arg(total)
                                     : QStringLiteral("%1: %2").arg(m_what).arg(done));
    }

    QString m_what;
    std::shared_ptr<BackupProgress> m_progress;
    QTimer m_timer;
    qint64 m_lastPrinted = 0;
};

// The texts are taken by value, so the coroutine owns its copies across suspensions; cQ is a plain
// pointer and must stay valid until the task ends.
QCoro::Task<> exportTo(CQuery* cQ, QString folder, QString serverBaseAddress, QString exportedAt) {
    auto progress = std::make_shared<BackupProgress>();
    console::printLine(QStringLiteral("Exporting the journal to ") + folder);
    const ProgressPrinter printer(QStringLiteral("Exported rows"), progress);
    auto exporting = journalexport::exportJournal(
        cQ, ExportOptions{folder, serverBaseAddress, exportedAt}, progress);
    const ExportSummary summary = co_await exporting;
    console::printLine(QStringLiteral("Wrote %1 entry files to %2/entries").arg(summary.entryFiles).arg(summary.folder));
    for (const auto& [table, rows] : summary.tableRows)
        console::printLine(QStringLiteral("Backed up %1 rows of %2").arg(rows).arg(table));
    console::printLine(QStringLiteral("Export finished: ") + summary.folder);
}

QCoro::Task<> restoreFrom(CQuery* cQ, QString file) {
    auto progress = std::make_shared<BackupProgress>();
    console::printLine(QStringLiteral("Reading the backup ") + file);
    RestoreSummary plan;
    {
        // The inner block ends this printer with the check. Without it, its timer would go on
        // printing "Checked rows" from the same progress object during the restore.
        const ProgressPrinter printer(QStringLiteral("Checked rows"), progress);
        auto planning = journalrestore::planRestore(cQ, file, progress);
        plan = co_await planning;
    }
    for (const QString& line : plan.lines(false))
        console::printLine(line);
    if (plan.changesNothing()) {
        console::printLine(QStringLiteral("Nothing to restore: the journal already holds this backup."));
        co_return;
    }
    // The plan has counted the rows of the file, so the restore can show a total from its first
    // line. applyRestore() itself gets the file again, not the plan.
    progress->setTotal(plan.rowsRead());
    const ProgressPrinter printer(QStringLiteral("Restored rows"), progress);
    auto applying = journalrestore::applyRestore(cQ, file, progress);
    const RestoreSummary applied = co_await applying;
    for (const QString& line : applied.lines(true))
        console::printLine(line);
    console::printLine(QStringLiteral("Restore finished; the restored rows go to the server with the next sync."));
}

} // namespace

// A restore that finds nothing to change returns normally and so counts as success, with 0.
QCoro::Task<int> run(CQuery* cQ, Command command, QString serverBaseAddress, QString exportedAt) {
    const bool exporting = command.kind == Command::Kind::Export;
    try {
        if (exporting) {
            auto work = exportTo(cQ, command.path, serverBaseAddress, exportedAt);
            co_await work;
        } else {
            auto work = restoreFrom(cQ, command.path);
            co_await work;
        }
    } catch (const std::exception& error) {
        console::printLine((exporting ? QStringLiteral("Export failed: ")
                                      : QStringLiteral("Restore failed; the journal is unchanged: ")) +
                           QString::fromUtf8(error.what()));
        co_return 1;
    }
    co_return 0;
}

} // namespace backupconsole
