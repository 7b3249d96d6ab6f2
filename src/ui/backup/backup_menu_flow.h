#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class CQuery;
class ScreenAsker;

// The "Export Journal…" and "Restore Backup…" items of the home screen's menu: the file choosers,
// the progress dialog and the restore summary, around the work of src/backup.
class BackupMenuFlow {
public:
    // Both return the empty text when the user cancels the chooser.
    using Chooser = std::function<QString(QWidget* parent)>;

    BackupMenuFlow(QWidget* screen, CQuery& cQ, ScreenAsker& asker, QString serverBaseUrl);

    // The choosers a test puts in place of the file dialogs.
    void setChoosers(Chooser folder, Chooser backupFile);

    // Asks for a folder and writes "Jotvale Export <day>" into it.
    QCoro::Task<> exportJournal();
    // Asks for a backup file, shows what it would change and, once confirmed, merges it. True when
    // rows were added or changed.
    QCoro::Task<bool> restoreBackup();

private:
    QPointer<QWidget> m_screen;
    CQuery& m_cQ;
    ScreenAsker& m_asker;
    QString m_serverBaseUrl;
    Chooser m_chooseFolder;
    Chooser m_chooseBackup;
};
