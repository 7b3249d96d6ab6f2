// "Export Journal…" and "Restore Backup…" driven from the home screen's "More Options" menu, with
// the file choosers answered by the test.
#include "ui/home/home_screen_fixture.h"

#include "ui/backup/backup_menu_flow.h"
#include "ui/backup/backup_progress_dialog.h"
#include "ui/backup/restore_summary_dialog.h"
#include "ui/common/choice_dialog.h"
#include "ui/home/entry_list_view.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A backup holding entry "1" as it already is here (no UPDATEDAT, so not newer) and a new entry
// "2" of the screen's day.
const char kBackup[] =
    R"({"format":"jotvale-backup","version":1,"exportedAt":"2026-12-15T00:00:00Z","tables":[)"
    R"({"name":"JOURNAL_ENTRIES","columns":["ENTRYID","ENTRYCONTENT","ENTRYDATE","UPDATEDAT",)"
    R"("ISDIRTY","ISHIDDEN","ISDELETED","ENTRY_TYPE","RECURRENCE_RULE","SYNC_FLAGS","IS_PINNED"],)"
    R"("rows":[)"
    "\n"
    R"(["1","Older copy","2025-03-10 08:00:00",null,0,0,0,0,"NONE","000000000000000",0],)"
    "\n"
    R"(["2","From the backup","2025-03-10 07:30:00","2025-03-10T07:30:00",0,0,0,0,"NONE",)"
    R"("000000000000000",0])"
    "\n]}]}\n";

// Polls the application's top-level widgets until one of type Dialog is visible. A timeout is
// recorded as a non-fatal failure and nullptr is returned, so the caller has to assert on the
// result before using it.
template <typename Dialog> Dialog* waitForShown() {
    Dialog* found = nullptr;
    const bool shown = waitUntil([&found] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Dialog*>(top); dialog && dialog->isVisible())
                found = dialog;
        return found != nullptr;
    });
    EXPECT_TRUE(shown) << "no " << Dialog::staticMetaObject.className() << " came";
    return found;
}

QStringList labelTexts(QWidget* dialog) {
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// Presses the first button whose text equals `label` exactly. A missing button is recorded as a
// non-fatal failure, so the test runs on and its later waits may fail as well.
void click(QWidget* dialog, const QString& label) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == label) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button " << label.toStdString();
}

// Records the progress dialogs shown while it lives, by their titles.
class ShownDialogs : public QObject {
public:
    // Installed on the application object, the filter sees events for its widgets, so a dialog is
    // caught without the test holding a pointer to it beforehand.
    ShownDialogs() { qApp->installEventFilter(this); }
    ~ShownDialogs() override { qApp->removeEventFilter(this); }

    QStringList progress;
    // A QPointer turns null when the dialog is deleted, so a test can still ask about it after it
    // is gone.
    QPointer<BackupProgressDialog> lastProgress;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<BackupProgressDialog*>(watched)) {
                progress << dialog->windowTitle();
                lastProgress = dialog;
            }
        // False lets the event go on to its receiver; true would swallow it and disturb the
        // dialogs being watched.
        return false;
    }
};

class HomeBackupTest : public HomeScreenTest {
protected:
    // The entry is seeded before the screen opens, so the first load already shows it. The backup
    // file is put in the same temporary folder that the export later writes into, which is why the
    // export test finds both there.
    void SetUp() override {
        ASSERT_TRUE(files.isValid());
        seed({entryRow("1", "Kept here", "2025-03-10 08:00:00")});
        openScreen();
        ASSERT_EQ(screen->listView().model()->rowCount(), 1);
        backupFile = QDir(files.path()).filePath("backup.json");
        QFile file(backupFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kBackup);
        // Closing flushes the buffered text to disk, so a restore reads the complete file.
        file.close();
        // The first chooser answers with a folder, the second with a file. Both read the fixture's
        // members when called, so no native file dialog has to be operated.
        screen->backupFlow().setChoosers([this](QWidget*) { return files.path(); },
                                         [this](QWidget*) { return backupFile; });
    }

    // Chooses "Restore Backup…" and waits for the summary of what it would do.
    RestoreSummaryDialog* openRestoreSummary() {
        QAction* restore = menuItem("Restore Backup…");
        if (!restore)
            return nullptr;
        restore->trigger();
        return waitForShown<RestoreSummaryDialog>();
    }

    QTemporaryDir files;
    QString backupFile;
};

TEST_F(HomeBackupTest, restoreShowsWhatItWillDoAndOnConfirmAddsTheRowsAndReloadsTheList) {
    RestoreSummaryDialog* summary = openRestoreSummary();
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(labelTexts(summary).contains(
        "Entries: 1 to add, 0 to change, 1 already up to date"))
        << labelTexts(summary).join('\n').toStdString();
    // This count has to be read before the click on "Restore", while the summary is still open.
    EXPECT_EQ(column("SELECT COUNT(*) FROM JOURNAL_ENTRIES"), QStringList{"1"})
        << "nothing is written before the confirmation";
    click(summary, "Restore");

    ChoiceDialog* done = waitForDialog();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->windowTitle(), "Backup Restored");
    EXPECT_TRUE(labelTexts(done).join('\n').contains(
        "Entries: 1 added, 0 changed, 1 already up to date"))
        << labelTexts(done).join('\n').toStdString();
    answerDialog(done, "OK");

    EXPECT_TRUE(waitUntil([this] { return screen->listView().model()->rowCount() == 2; }))
        << "the list reloads with the restored entry";
    settle();
    // Entry "1" keeps its own text rather than "Older copy". Entry "2" ends with ISDIRTY 1
    // although its row in the backup says 0.
    EXPECT_EQ(column("SELECT ENTRYID || ':' || ENTRYCONTENT || ':' || ISDIRTY FROM JOURNAL_ENTRIES "
                     "ORDER BY ENTRYID"),
              (QStringList{"1:Kept here:0", "2:From the backup:1"}));
}

TEST_F(HomeBackupTest, cancelOnTheRestoreSummaryChangesNothing) {
    // In SQL, joining NULL with || makes the whole result NULL, so IFNULL puts '-' in place of an
    // empty UPDATEDAT and keeps the other values comparable.
    const QStringList before = column("SELECT ENTRYID || ':' || ENTRYCONTENT || ':' || "
                                      "IFNULL(UPDATEDAT, '-') || ':' || ISDIRTY FROM "
                                      "JOURNAL_ENTRIES ORDER BY ENTRYID");
    RestoreSummaryDialog* summary = openRestoreSummary();
    ASSERT_NE(summary, nullptr);
    const QPointer<RestoreSummaryDialog> shown(summary);
    click(summary, "Cancel");
    EXPECT_TRUE(waitUntil([&shown] { return !shown; })) << "the summary closes and goes";
    // A dialog that should not appear gives nothing to wait for, so the event loop runs for a
    // fixed 100 ms to give one the chance to show.
    QTest::qWait(100);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QDialog*>(top) && top->isVisible())
            << "a dialog followed the cancel: " << top->windowTitle().toStdString();
    EXPECT_EQ(column("SELECT ENTRYID || ':' || ENTRYCONTENT || ':' || IFNULL(UPDATEDAT, '-') || "
                     "':' || ISDIRTY FROM JOURNAL_ENTRIES ORDER BY ENTRYID"),
              before);
    EXPECT_EQ(screen->listView().model()->rowCount(), 1);
}

TEST_F(HomeBackupTest, exportShowsProgressAndWritesTheFolderIntoTheOneChosen) {
    QAction* exportItem = menuItem("Export Journal…");
    ASSERT_NE(exportItem, nullptr);
    // A small journal is written before a test could look, so the progress dialog is caught as
    // it is shown.
    ShownDialogs shown;
    // The recorder must already exist here, because a Show event sent before its filter is
    // installed would be missed.
    exportItem->trigger();

    ChoiceDialog* done = waitForDialog();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->windowTitle(), "Journal Exported");
    // The folder's name is matched by its fixed beginning, and QDir::Dirs keeps the backup.json
    // file from SetUp out of the result.
    const QStringList exports =
        QDir(files.path()).entryList({"Jotvale Export *"}, QDir::Dirs | QDir::NoDotAndDotDot);
    // Fatal on purpose: exports.first() below needs a non-empty list.
    ASSERT_EQ(exports.size(), 1) << exports.join(", ").toStdString();
    const QDir folder(QDir(files.path()).filePath(exports.first()));
    EXPECT_TRUE(labelTexts(done).join('\n').contains(
        "1 entries and a full backup (backup.json) were written to " + folder.path()))
        << labelTexts(done).join('\n').toStdString();
    answerDialog(done, "OK");
    // Each Show event adds a title, so a second progress dialog, or the same one shown again,
    // would make this 2.
    ASSERT_EQ(shown.progress.size(), 1);
    EXPECT_EQ(shown.progress.first(), "Export Journal");
    // Closed, that is: its deletion waits for the event loop level that finished it.
    EXPECT_TRUE(waitUntil(
        [&shown] { return !shown.lastProgress || !shown.lastProgress->isVisible(); }))
        << "the progress dialog goes once the work is done";

    // The expected name joins the entry's day and its text in lower case with hyphens: "Kept here"
    // on 2025-03-10 gives 2025-03-10-kept-here.md.
    EXPECT_EQ(QDir(folder.filePath("entries")).entryList(QDir::Files),
              QStringList{"2025-03-10-kept-here.md"});
    QFile backup(folder.filePath("backup.json"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    // Only the start of the row is compared, so the values of the later columns do not matter
    // here.
    EXPECT_TRUE(backup.readAll().contains(R"(["1","Kept here","2025-03-10 08:00:00")"));
    // Nothing half-written is left beside it.
    EXPECT_EQ(QDir(files.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"backup.json", exports.first()}));
}

} // namespace
