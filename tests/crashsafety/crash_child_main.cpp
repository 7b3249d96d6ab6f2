// The child of the crash-safety test: prepares a database file for one operation, or runs the
// operation on it behind a VFS that kills the process at a chosen file call.
//   crash_child prepare <operation> <folder>
//   crash_child run <operation> <folder> <killAt>   (killAt 0: prints "calls N" at the end)
// Operations: sync (a first sync of a large reply), save (a new entry and an edit), complete (a
// repeating task's next occurrence and its hide), reminder (an edit of an active reminder).

#include "crashsafety/crash_operations.h"
#include "crashsafety/kill_point_vfs.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    qputenv("TZ", "Europe/Berlin");
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() < 4) {
        out << "usage: crash_child prepare|run <operation> <folder> [killAt]" << Qt::endl;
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
        killpoint::install(args.value(4).toLongLong());
        crashops::run(operation, folder);
        out << "calls " << killpoint::callsSoFar() << Qt::endl;
        return 0;
    } catch (const std::exception& error) {
        out << "failed: " << error.what() << Qt::endl;
        return 1;
    }
}
