/*
 * Runs one export or restore as a coroutine driven by an event loop started just for it, which
 * ends when the coroutine hands over the exit code.
 */
#include "app/backup_command.h"

#include "app/database_warm_up.h"
#include "platform/build_config.h"
#include "platform/documents_folder.h"
#include "store/app_database.h"
#include "store/c_query.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

namespace {

QCoro::Task<> runThenQuit(AppDatabase* db, CQuery* cQ, backupconsole::Command command,
                          int* exitCode) {
    // The start-up column patches first, so that an export carries every column of the journal.
    auto warming = warmUpDatabase(*db, *cQ);
    co_await warming;
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString server = QString::fromUtf8(buildconfig::kServerBaseUrl);
    auto running = backupconsole::run(cQ, command, server, now);
    *exitCode = co_await running;
    QCoreApplication::exit(*exitCode);
}

} // namespace

int runBackupCommand(const backupconsole::Command& command) {
    StandardDocumentsFolder documents;
    AppDatabase db(documents);
    CQuery cQ(db);
    // Stays a failure unless the coroutine stores a result.
    int exitCode = 1;
    // The coroutine holds pointers to these locals, so they must outlive the event loop; the
    // command is copied into it.
    QCoro::Task<> work = runThenQuit(&db, &cQ, command, &exitCode);
    QCoreApplication::exec();
    return exitCode;
}
