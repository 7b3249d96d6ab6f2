// The child of the crash-safety test: prepares a database file for one operation, or runs the
// operation on it behind a VFS that kills the process at a chosen file call, refuses every write
// from a chosen call on for lack of space, or opens the file read-only.
//   crash_child prepare <operation> <folder>
//   crash_child run <operation> <folder> <killAt>   (killAt 0: prints "calls N" at the end)
//   crash_child full <operation> <folder> <failFrom>
//   crash_child readonly <operation> <folder>
// A run that reports success prints "calls N" and exits 0; one that reports a failure prints
// "failed: " and the failure and exits 1.
// Operations: sync (a first sync of a large reply), save (a new entry and an edit), complete (a
// repeating task's next occurrence and its hide), reminder (an edit of an active reminder).

#include "crashsafety/crash_operations.h"
#include "support/file_fault_vfs.h"

#include <QCoreApplication>
#include <QTextStream>

#include <stdexcept>

int main(int argc, char** argv) {
    qputenv("TZ", "Europe/Berlin");
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() < 4) {
        out << "usage: crash_child prepare|run|full|readonly <operation> <folder> [killAt]" << Qt::endl;
        return 2;
    }
    const QString& mode = args[1];
    const QString& operation = args[2];
    const QString& folder = args[3];
    try {
        if (mode == QLatin1String("prepare")) {
            crashops::prepare(operation, folder);
            return 0;
        }
        filefaults::install();
        if (mode == QLatin1String("run"))
            filefaults::killAt(args.value(4).toLongLong());
        else if (mode == QLatin1String("full"))
            filefaults::failWritesFrom(args.value(4).toLongLong());
        else if (mode == QLatin1String("readonly"))
            filefaults::openReadOnly(true);
        else
            throw std::invalid_argument("no such mode");
        crashops::run(operation, folder);
        out << "calls " << filefaults::callsSoFar() << Qt::endl;
        return 0;
    } catch (const std::exception& error) {
        out << "failed: " << error.what() << Qt::endl;
        return 1;
    }
}
