/*
 * Converts ids, moments, dates and sync flags to and from the text kept in the columns. The date
 * functions edit or format text without reading a clock, and both cluttered-flag functions pass
 * through syncFlagsOrDefault first, so blank flags behave as fifteen zeros. The only state is the
 * last issued id, shared by every caller of newRowId in the process.
 */
#include "store/encodings.h"

#include "platform/clock.h"
#include "store/fnv1a.h"

#include <QTimeZone>
#include <atomic>

namespace encodings {

QString newRowId(const Clock& clock) {
    static std::atomic<qint64> lastIssued{0};
    qint64 candidate = clock.microsecondsSinceEpoch();
    qint64 previous = lastIssued.load();
    // A failed exchange reloads `previous`, so the check repeats against the newer id: with 1000
    // issued and the clock at 1000, two racing callers get 1001 and 1002.
    do {
        if (candidate <= previous)
            candidate = previous + 1;
    } while (!lastIssued.compare_exchange_weak(previous, candidate));
    return QString::number(candidate);
}

QString localTimestampT(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

QString utcTimestampT(const QDateTime& moment) {
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

QString localTimestampSpace(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString dayKey(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString storedEntryDate(const QString& serverDate) {
    QString date = serverDate;
    const qsizetype t = date.indexOf(QLatin1Char('T'));
    if (t >= 0)
        date[t] = QLatin1Char(' ');
    // Only the letter is dropped; the hour stays as the server wrote it, with no shift to local
    // time.
    date.remove(QLatin1Char('Z'));
    const qsizetype dot = date.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        date.truncate(dot);
    return date;
}

QString entryMapDate(const QString& storedDate) {
    QString date = storedDate;
    const qsizetype t = date.indexOf(QLatin1Char('T'));
    if (t >= 0)
        date[t] = QLatin1Char(' ');
    const qsizetype dot = date.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        date.truncate(dot);
    return date;
}

QString legacyFallbackId(const QString& content) {
    return QStringLiteral("legacy_fallback_") + QString::number(fnv1a32(content));
}

QString syncFlagsOrDefault(const QString& stored) {
    return stored.isEmpty() ? kDefaultSyncFlags : stored;
}

bool isCluttered(const QString& syncFlags) {
    return syncFlagsOrDefault(syncFlags).startsWith(QLatin1Char('1'));
}

QString withCluttered(const QString& syncFlags, bool cluttered) {
    // Cutting, then padding, gives exactly fifteen characters, so position 0 exists to write: "01"
    // set to cluttered becomes "11" and thirteen zeros.
    QString flags = syncFlagsOrDefault(syncFlags).left(kSyncFlagsLength);
    while (flags.size() < kSyncFlagsLength)
        flags.append(QLatin1Char('0'));
    flags[0] = cluttered ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}

} // namespace encodings
