#pragma once

#include "backup/backup_console.h"

// Runs "--export FOLDER" or "--restore FILE" on the journal in the documents folder, without a
// window and without a running event loop of its own: needs a QCoreApplication. Returns the exit
// code.
int runBackupCommand(const backupconsole::Command& command);
