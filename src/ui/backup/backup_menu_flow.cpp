/*
 * Runs the journal's export and restore from the file chooser to the closing notice, as coroutines
 * that may outlast the screen that started them. Each shows a progress dialog sharing a
 * BackupProgress with the work, awaits the work, turns its result or exception into a notice, and
 * asks the ScreenAsker to show it. A restore makes two passes over the file: one that plans, and,
 * after the user confirms the summary, one that applies. After each wait the screen is checked
 * before it or the asker is used again.
 */
#include "ui/backup/backup_menu_flow.h"

#include "backup/journal_export.h"
#include "backup/journal_restore.h"
#include "kit/screen_asker.h"
#include "ui/backup/backup_progress_dialog.h"
#include "ui/backup/restore_summary_dialog.h"
#include "ui/organisers/dialog_result.h"

#include <QDate>
#include <QDateTime>
#include <QFileDialog>
#include <QStandardPaths>
#include <memory>

namespace {

QString documentsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString chooseFolderWithDialog(QWidget* parent) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Export Journal"),
                                             documentsPath());
}

QString chooseBackupWithDialog(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Restore Backup"), documentsPath(),
                                        QStringLiteral("Jotvale backup (*.json)"));
}

// The single button answers 0, the same as the default answer, so callers can ignore what
// askChoice() returns.
ChoiceQuestion notice(const QString& title, const QString& text) {
    ChoiceQuestion question;
    question.title = title;
    question.text = text;
    question.buttons = {{QStringLiteral("OK"), 0, ChoiceButton::Role::Primary}};
    question.defaultAnswer = 0;
    return question;
}

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

} // namespace

BackupMenuFlow::BackupMenuFlow(QWidget* screen, CQuery& cQ, ScreenAsker& asker,
                               QString serverBaseUrl)
    : m_screen(screen)
    , m_cQ(cQ)
    , m_asker(asker)
    , m_serverBaseUrl(std::move(serverBaseUrl))
    , m_chooseFolder(chooseFolderWithDialog)
    , m_chooseBackup(chooseBackupWithDialog) {}

// Replaces the file dialogs set by the constructor, for both flows at once. An empty string from a
// chooser means that the user cancelled.
void BackupMenuFlow::setChoosers(Chooser folder, Chooser backupFile) {
    m_chooseFolder = std::move(folder);
    m_chooseBackup = std::move(backupFile);
}

QCoro::Task<> BackupMenuFlow::exportJournal() {
    // Only these locals are used after a wait: the flow goes with its screen.
    const QPointer<QWidget> screen = m_screen;
    CQuery* cQ = &m_cQ;
    ScreenAsker* asker = &m_asker;
    const QString parent = m_chooseFolder(screen);
    // The file dialog runs its own event loop, so the screen can be gone by the time it returns,
    // even though nothing has been awaited yet.
    if (parent.isEmpty() || !screen)
        co_return;
    ExportOptions options;
    options.destination = journalexport::unusedFolderIn(
        parent, QStringLiteral("Jotvale Export ") + QDate::currentDate().toString(Qt::ISODate));
    // Reading the member is still allowed here: the screen was just checked and the first wait
    // comes later.
    options.serverBaseAddress = m_serverBaseUrl;
    options.exportedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    auto progress = std::make_shared<BackupProgress>();
    // The dialog is a child of the screen and is deleted with it; the QPointer then turns null,
    // which the check before finish() relies on.
    QPointer<BackupProgressDialog> dialog = new BackupProgressDialog(
        QStringLiteral("Export Journal"), QStringLiteral("Writing the journal to ") +
                                              options.destination,
        progress, screen);
    dialog->show();

    // Filled in by the try block or a handler and shown only afterwards, because C++ does not
    // allow co_await inside a catch handler.
    ChoiceQuestion outcome;
    try {
        auto exporting = journalexport::exportJournal(cQ, options, progress);
        const ExportSummary summary = co_await exporting;
        outcome = notice(QStringLiteral("Journal Exported"),
                         QStringLiteral("%1 entries and a full backup (backup.json) were written to "
                                        "%2.")
                             .arg(summary.entryFiles)
                             .arg(summary.folder));
    } catch (const BackupCancelled&) {
        outcome = notice(QStringLiteral("Export Cancelled"),
                         QStringLiteral("The export was cancelled; nothing was written."));
    } catch (const std::exception& error) {
        outcome = notice(QStringLiteral("Export Failed"),
                         QStringLiteral("Nothing was written. ") + errorText(error));
    }
    if (dialog)
        dialog->finish();
    if (!screen)
        co_return;
    auto telling = asker->askChoice(outcome);
    co_await telling;
}

// Gives true only when the restore was applied and changed something; a cancelled chooser, a
// refused summary, a failure or a plan without changes all give false.
QCoro::Task<bool> BackupMenuFlow::restoreBackup() {
    // Only these locals are used after a wait: the flow goes with its screen.
    const QPointer<QWidget> screen = m_screen;
    CQuery* cQ = &m_cQ;
    ScreenAsker* asker = &m_asker;
    const QString file = m_chooseBackup(screen);
    if (file.isEmpty() || !screen)
        co_return false;
    auto progress = std::make_shared<BackupProgress>();
    QPointer<BackupProgressDialog> dialog = new BackupProgressDialog(
        QStringLiteral("Restore Backup"), QStringLiteral("Reading ") + file, progress, screen);
    dialog->show();

    // Stays empty both when planning is cancelled and when it fails. The title of `failure` tells
    // the two apart below: only a real failure sets it and gets a notice.
    std::optional<RestoreSummary> plan;
    ChoiceQuestion failure;
    try {
        auto planning = journalrestore::planRestore(cQ, file, progress);
        plan = co_await planning;
    } catch (const BackupCancelled&) {
        // the user stopped it; nothing to say
    } catch (const std::exception& error) {
        failure = notice(QStringLiteral("Restore Failed"),
                         errorText(error) + QStringLiteral("\n\nThe journal was not changed."));
    }
    if (dialog)
        dialog->finish();
    if (!screen)
        co_return false;
    if (!plan) {
        if (!failure.title.isEmpty()) {
            auto telling = asker->askChoice(failure);
            co_await telling;
        }
        co_return false;
    }

    // Shown without a nested event loop: the wait below is an ordinary suspension.
    auto* summary = new RestoreSummaryDialog(file, *plan, screen);
    // Connected before open(), so that the dialog cannot finish unobserved.
    QFuture<std::optional<bool>> confirmed = dialogresult::whenFinished<bool>(
        summary, [](int result) { return std::optional<bool>(result == QDialog::Accepted); });
    summary->open();
    const std::optional<bool> confirm = co_await confirmed;
    // No answer counts as a refusal. A plan that changes nothing still had its summary shown, but
    // ends here even when accepted.
    if (!confirm.value_or(false) || plan->changesNothing() || !screen)
        co_return false;

    // A new object, so that the second dialog starts without the state of the planning pass. The
    // number of rows read while planning serves as its total.
    progress = std::make_shared<BackupProgress>();
    progress->setTotal(plan->rowsRead());
    dialog = new BackupProgressDialog(QStringLiteral("Restore Backup"),
                                      QStringLiteral("Restoring ") + file, progress, screen);
    dialog->show();
    ChoiceQuestion outcome;
    bool changed = false;
    try {
        // Gets the file, not the plan, so the notice and the return value come from the summary of
        // this pass rather than from the one the user confirmed.
        auto applying = journalrestore::applyRestore(cQ, file, progress);
        const RestoreSummary applied = co_await applying;
        changed = !applied.changesNothing();
        outcome = notice(QStringLiteral("Backup Restored"),
                         applied.lines(true).join(QLatin1Char('\n')) +
                             QStringLiteral("\n\nThe restored rows go to the server with the next "
                                            "sync."));
    } catch (const BackupCancelled&) {
        outcome = notice(QStringLiteral("Restore Cancelled"),
                         QStringLiteral("The restore was cancelled; the journal was not changed."));
    } catch (const std::exception& error) {
        outcome = notice(QStringLiteral("Restore Failed"),
                         errorText(error) + QStringLiteral("\n\nThe journal was not changed."));
    }
    if (dialog)
        dialog->finish();
    // No early return here, unlike above: the journal may already have changed, and the caller
    // must learn that even when the screen is gone and no notice can be shown.
    if (screen) {
        auto telling = asker->askChoice(outcome);
        co_await telling;
    }
    co_return changed;
}
