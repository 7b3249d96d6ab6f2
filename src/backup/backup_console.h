#pragma once

#include <QCoroTask>
#include <QString>

class CQuery;

// The export and the restore run from the command line, without a window: progress and the
// summary go to the console one line at a time, and the result is the process's exit code.
namespace backupconsole {

struct Command {
    enum class Kind { Export, Restore };
    Kind kind = Kind::Export;
    QString path; // the folder to export into, or the backup file to restore
};

// 0 when the work was done, 1 when it failed (the reason is printed).
QCoro::Task<int> run(CQuery* cQ, Command command, QString serverBaseAddress, QString exportedAt);

} // namespace backupconsole
