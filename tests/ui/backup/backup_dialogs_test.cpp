/*
 * Builds the restore summary and backup progress dialogs from hand-made data, finds their controls
 * by accessible name and checks texts, buttons and results. The progress dialog shares a
 * `BackupProgress` object with the test: the test advances it and the dialog shows it, while
 * Cancel travels back through the same object. The last test saves pictures, and only when an
 * environment variable names a folder.
 */
#include "backup/backup_progress.h"
#include "ui/themed_screenshots.h"
#include "ui/backup/backup_progress_dialog.h"
#include "ui/backup/restore_summary_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives the first match, or null when there is none, without failing the test; this lets a caller
// check that a button is absent as well as present.
template <typename T> T* byName(QWidget& parent, const QString& name) {
    for (T* widget : parent.findChildren<T*>()) {
        if (widget->accessibleName() == name)
            return widget;
    }
    return nullptr;
}

// Also checks each label's format while collecting, because a file path may contain markup:
// "<b>backup</b>" must appear as typed and not turn bold.
QStringList labelTexts(QWidget& dialog) {
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        texts.append(label->text());
    }
    return texts;
}

// The numbers in each row are rows to add, to change, already up to date and skipped for lack of
// an id. The last row, 0, 0, 4, 1, is the one that makes the dialog mention a skipped notebook.
RestoreSummary samplePlan() {
    RestoreSummary plan;
    plan.tables = {{"JOURNAL_ENTRIES", 120, 3, 2045, 0},
                   {"USER_REMINDERS", 2, 0, 14, 0},
                   {"USER_URLS", 0, 1, 6, 0},
                   {"VIRTUAL_NOTEBOOKS", 0, 0, 4, 1}};
    return plan;
}

TEST(RestoreSummaryDialog, listsWhatChangesAndRestoresOnlyWhenConfirmed) {
    RestoreSummaryDialog dialog(QStringLiteral("/home/ann/<b>backup</b>.json"), samplePlan());
    const QStringList texts = labelTexts(dialog);
    EXPECT_TRUE(texts.contains(QStringLiteral("Backup: /home/ann/<b>backup</b>.json")));
    EXPECT_TRUE(texts.contains(
        QStringLiteral("Entries: 120 to add, 3 to change, 2045 already up to date")));
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "Virtual notebooks: 0 to add, 0 to change, 4 already up to date, 1 skipped without an id")));

    QPushButton* cancel = byName<QPushButton>(dialog, QStringLiteral("Cancel"));
    QPushButton* restore = byName<QPushButton>(dialog, QStringLiteral("Restore"));
    ASSERT_TRUE(cancel && restore);
    // With Cancel as the default button, a stray Enter does not start a restore.
    EXPECT_TRUE(cancel->isDefault());
    dialog.show();
    QTest::mouseClick(restore, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    RestoreSummary nothing;
    // With 0 to add and 0 to change there is nothing to confirm, so the dialog offers Close and no
    // Restore button.
    nothing.tables = {{"JOURNAL_ENTRIES", 0, 0, 7, 0}};
    RestoreSummaryDialog upToDate(QStringLiteral("b.json"), nothing);
    EXPECT_EQ(byName<QPushButton>(upToDate, QStringLiteral("Restore")), nullptr);
    EXPECT_NE(byName<QPushButton>(upToDate, QStringLiteral("Close")), nullptr);
}

TEST(BackupProgressDialog, showsTheShareDoneAndCancelAsksTheWorkToStop) {
    auto progress = std::make_shared<BackupProgress>();
    BackupProgressDialog dialog(QStringLiteral("Export Journal"), QStringLiteral("Writing"),
                                progress);
    QProgressBar* bar = byName<QProgressBar>(dialog, QStringLiteral("Progress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 0) << "busy while the total is unknown";
    progress->setTotal(200);
    progress->advance(50);
    dialog.refresh();
    // Compares a ratio and not fixed values, so the bar may use a scale of its own: 50 of 200 is a
    // quarter, and four times the value must equal the maximum.
    EXPECT_EQ(bar->value() * 4, bar->maximum());

    dialog.show();
    QPushButton* cancel = byName<QPushButton>(dialog, QStringLiteral("Cancel"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Cancel only raises a flag that the work is expected to notice; closing the dialog is left to
    // `finish()`, called below in place of the worker.
    EXPECT_TRUE(progress->isCancelled());
    EXPECT_TRUE(dialog.isVisible()) << "stays until the work has stopped";
    dialog.finish();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(BackupDialogs, screenshotsInLightAndDarkTheme) {
    const QString folder = qEnvironmentVariable("JOTVALE_BACKUP_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set JOTVALE_BACKUP_SCREENSHOTS to a folder to take the pictures";
    QDir().mkpath(folder);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Jotvale"));
    window.resize(720, 520);
    window.show();

    auto progress = std::make_shared<BackupProgress>();
    progress->setTotal(2400);
    progress->advance(1500);
    // Both dialogs are created on the heap as children of `window`, which deletes them when it
    // goes out of scope.
    auto* exporting = new BackupProgressDialog(
        QStringLiteral("Export Journal"),
        QStringLiteral("Writing the journal to /home/ann/Documents/Jotvale Export 2026-12-15"),
        progress, &window);
    saveInBothThemes(window, folder, QStringLiteral("backup-export-progress"), [&] {
        exporting->show();
        exporting->refresh();
        return exporting;
    });
    // Closes the progress dialog so that it does not stay over the window in the summary pictures.
    exporting->finish();

    auto* summary = new RestoreSummaryDialog(
        QStringLiteral("/home/ann/Documents/Jotvale Export 2026-12-01/backup.json"), samplePlan(),
        &window);
    saveInBothThemes(window, folder, QStringLiteral("backup-restore-summary"), [&] {
        summary->show();
        return summary;
    });
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("backup-restore-summary-dark.png")));
}

} // namespace
