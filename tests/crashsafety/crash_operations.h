#pragma once

#include <QString>
#include <QStringList>

// The operations the crash-safety test interrupts, each with the file it starts from and the
// check of a file it left behind. They run through the program's own services over the file in
// `folder`; the preferences are a file beside it that is replaced whole on every change.
namespace crashops {

// The operations that must hold under a kill at any file call: sync (a first sync of a large
// reply), save (a new entry and an edit), complete (a repeating task's next occurrence and its
// hide) and reminder (an edit of an active reminder).
QStringList operations();

// Writes the starting file of `operation` into `folder`.
void prepare(const QString& operation, const QString& folder);
// Runs `operation` to its end; throws when it reports a failure.
void run(const QString& operation, const QString& folder);
// What is wrong with the file (and preferences) an interrupted `operation` left; empty when it
// was applied wholly or not at all.
QString checkLeftover(const QString& operation, const QString& folder);
// The first column of every row of `sql` in the SQLite file at `databasePath`, read through a raw
// connection of its own; one "error: " line when the statement fails.
QStringList readColumn(const QString& databasePath, const QString& sql);

// Whether a file that passed checkLeftover holds the operation applied rather than not at all.
bool applied(const QString& operation, const QString& folder);

} // namespace crashops
