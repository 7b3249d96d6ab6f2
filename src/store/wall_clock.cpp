#include "store/wall_clock.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace wallclock {

namespace {

constexpr qint64 kDayMs = 86'400'000;

// The wall-clock offset from UTC, in seconds, at the UTC moment `utcMs`.
using OffsetAt = std::function<int(qint64 utcMs)>;

// The UTC moment of the wall-clock reading `wallMs` (the reading's fields counted as if they were
// UTC). Offsets are taken a day either side, which brackets any single change of offset.
qint64 resolve(qint64 wallMs, const OffsetAt& offsetAt) {
    const int before = offsetAt(wallMs - kDayMs);
    const int after = offsetAt(wallMs + kDayMs);
    // The usual day, one offset either side: whether or not that offset holds at the reading,
    // both ways below give this moment, so it is taken without asking the zone again.
    if (before == after)
        return wallMs - qint64(before) * 1000;
    std::optional<qint64> earliest;
    for (const int offset : {before, after}) {
        const qint64 candidate = wallMs - qint64(offset) * 1000;
        if (offsetAt(candidate) == offset && (!earliest || candidate < *earliest))
            earliest = candidate;
    }
    if (earliest)
        return *earliest;
    // Skipped: the clocks jumped forward past the reading. Reading it with the offset in force
    // before the jump lands the same length of time past the jump as the reading lies past its
    // start, which is the reading moved forward by the jump.
    return wallMs - qint64(std::min(before, after)) * 1000;
}

qint64 wallReading(const QDate& date, const QTime& time) {
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

QDateTime at(const QDate& date, const QTime& time, const QTimeZone& zone) {
    if (!date.isValid() || !time.isValid())
        return {};
    const qint64 wallMs = wallReading(date, time);
    if (zone.isValid()) {
        const qint64 utcMs = resolve(wallMs, [&zone](qint64 utc) {
            return zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utc, Qt::UTC));
        });
        return QDateTime::fromMSecsSinceEpoch(utcMs, zone);
    }
    const qint64 utcMs = resolve(wallMs, [](qint64 utc) {
        return QDateTime::fromMSecsSinceEpoch(utc, Qt::LocalTime).offsetFromUtc();
    });
    return QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime);
}

QDateTime atSameClock(const QDate& date, const QTime& time, const QDateTime& reference) {
    switch (reference.timeSpec()) {
    case Qt::TimeZone:
        return at(date, time, reference.timeZone());
    case Qt::LocalTime:
        return at(date, time, QTimeZone());
    case Qt::UTC:
    case Qt::OffsetFromUTC:
        // Fixed offsets skip nothing.
        if (!date.isValid() || !time.isValid())
            return {};
        return QDateTime(date, time, reference.timeSpec(), reference.offsetFromUtc());
    }
    return {};
}

QDateTime fromIsoText(const QString& iso, const QTimeZone& zone) {
    const QDateTime parsed = QDateTime::fromString(iso, Qt::ISODate);
    if (parsed.isValid() && parsed.timeSpec() != Qt::LocalTime)
        return parsed;
    // No offset in the text. Qt reads such a text on the system's clock and refuses a skipped
    // time, so the fields are read as UTC (which skips nothing) and placed on the wall clock here.
    const QDateTime fields = QDateTime::fromString(iso + QLatin1Char('Z'), Qt::ISODate);
    if (fields.isValid())
        return at(fields.date(), fields.time(), zone);
    return parsed.isValid() ? at(parsed.date(), parsed.time(), zone) : QDateTime();
}

QString dayStartText(const QDate& date) {
    if (!date.isValid())
        return {};
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

} // namespace wallclock
