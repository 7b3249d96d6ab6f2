#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class Clock;

// How values are written into the stored columns. Every writer goes through these, so that no
// two writers disagree on a shape.
namespace encodings {

// An identifier made on this device: the decimal microseconds since the Unix epoch at the moment
// of creation. Ids made by one process never repeat: one made in the same microsecond as the one
// before (or after the clock stepped back) is one microsecond past it.
QString newRowId(const Clock& clock);

// "YYYY-MM-DDTHH:MM:SS" of `moment` in the zone it carries (local writers).
QString localTimestampT(const QDateTime& moment);
// "YYYY-MM-DDTHH:MM:SS" of `moment` in UTC.
QString utcTimestampT(const QDateTime& moment);
// "YYYY-MM-DD HH:MM:SS" of `moment` in the zone it carries; the stored shape of ENTRYDATE.
QString localTimestampSpace(const QDateTime& moment);

// The day key "YYYY-MM-DD" by which days are keyed and new entries dated.
QString dayKey(const QDate& day);

// A server date in the stored ENTRYDATE shape: the first "T" becomes a space, every "Z" goes and
// any fraction of seconds is cut ("2025-03-01T10:20:30.000Z" -> "2025-03-01 10:20:30").
QString storedEntryDate(const QString& serverDate);

// ENTRYDATE as the entry map carries it: the first "T" becomes a space and everything from the
// first "." on is removed.
QString entryMapDate(const QString& storedDate);

// The id of a server entry that came without one: "legacy_fallback_" and the decimal 32-bit
// FNV-1a hash of the content's UTF-8 bytes, the same on every run and every device.
QString legacyFallbackId(const QString& content);

// SYNC_FLAGS: fifteen "0"/"1" characters; the first is the cluttered flag.
inline constexpr int kSyncFlagsLength = 15;
inline const QString kDefaultSyncFlags = QStringLiteral("000000000000000");

// NULL and "" count as the default.
QString syncFlagsOrDefault(const QString& stored);
bool isCluttered(const QString& syncFlags);
// Sets the cluttered flag, keeping positions 2 to 15 as stored, filling missing positions with "0"
// and cutting the whole to fifteen characters.
QString withCluttered(const QString& syncFlags, bool cluttered);

} // namespace encodings
