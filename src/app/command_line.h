#pragma once

#include "backup/backup_console.h"

#include <QString>
#include <QStringList>
#include <optional>

class QCoreApplication;

// The program's command line. "--help" and "--version" are answered on standard output before the
// window system is reached, so they work without a display and never open a window. Every other
// option is checked once QApplication has taken away its own (such as -platform or -session).
namespace commandline {

// Whether the arguments ask for --help or --version (Qt's own options may stand beside them).
bool asksForInformation(const QStringList& arguments);
// The help or version text they ask for. Needs a QCoreApplication.
QString informationText(const QStringList& arguments);

// "--export FOLDER" or "--restore FILE": work done without a window (see backupconsole).
std::optional<backupconsole::Command> backupCommand(const QStringList& arguments);
bool asksForBothBackupCommands(const QStringList& arguments);

// Ends the program with a message and exit code 1 when an option is not known.
void rejectUnknownOptions(const QCoreApplication& application);

} // namespace commandline
