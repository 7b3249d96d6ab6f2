#pragma once

#include <QDateTime>
#include <QString>

namespace encodings {

// ENTRYDATE read as a date-time. Accepts the stored shape "yyyy-MM-dd HH:mm:ss", the same with a
// "T", and a bare day (its midnight); everything from the first "." on (a fraction of seconds and
// whatever follows it) is ignored. A date without a zone comes back as a wall-clock time
// (Qt::LocalTime), one with an offset keeps it. Invalid for NULL, the empty text and anything
// unreadable.
QDateTime readEntryDate(const QString& stored);

} // namespace encodings
