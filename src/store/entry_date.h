#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace encodings {

// ENTRYDATE read as a date-time. Accepts the stored shape "yyyy-MM-dd HH:mm:ss", the same with a
// "T", and a bare day (its midnight); everything from the first "." on (a fraction of seconds and
// whatever follows it) is ignored. A date without a zone comes back as a wall-clock time
// on the clock of `zone` (the system's local time when `zone` is invalid), read as wall-clock times
// are everywhere (a time a daylight-saving change skips moves forward); one with an offset keeps
// it. Invalid for NULL, the empty text and anything unreadable.
QDateTime readEntryDate(const QString& stored, const QTimeZone& zone = QTimeZone());

} // namespace encodings
