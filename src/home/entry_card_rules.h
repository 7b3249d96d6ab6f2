#pragma once

#include "home/home_entry.h"

#include <QDateTime>
#include <QString>

// What a card derives from its entry, apart from any widget.
namespace cardrules {

bool isTask(const HomeEntry& entry);
// The rule is neither "NONE", "null" nor empty.
bool isRepeating(const HomeEntry& entry);
// A repeating task dated before local midnight of `now`'s date; an unreadable date is not overdue.
bool isOverdue(const HomeEntry& entry, const QDateTime& now);
bool isPinned(const HomeEntry& entry);
bool isCluttered(const HomeEntry& entry);
// The trimmed id is neither empty nor "null".
bool hasValidId(const HomeEntry& entry);
bool hasAssignee(const QString& assignedTo);
bool hasAssignee(const HomeEntry& entry);

// The date as the card shows it: every " 00:00:00" removed.
QString displayDate(const QString& date);
// The preview text of stored content: plain text trimmed, or the plain text of a rich document;
// content that cannot be read as a document previews as its trimmed raw text.
QString _extractPlainText(const QString& content);
// The flags after the card's cluttered button: the first flag flipped, fifteen characters.
QString toggledClutterFlags(const QString& syncFlags);
// A crumb's label: the link's text when it has one, else the preview; longer than 15 characters
// is cut to 15 and "..." added.
QString crumbLabel(const HomeEntry& entry);

} // namespace cardrules
