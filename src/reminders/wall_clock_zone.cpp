/*
 * Converts between wall-clock readings and UTC milliseconds using a sorted table of offset
 * changes, built once in the constructor. A reading is first counted as if it were UTC, then
 * resolved against the offsets near it. Where the table is empty or does not reach, the zone
 * itself is asked, so callers get an answer either way.
 */
#include "reminders/wall_clock_zone.h"

#include "store/wall_clock.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace reminders {

namespace {

constexpr qint64 kDayMs = 86'400'000;
constexpr qint64 kJulianDayOfEpoch = 2'440'588; // 1970-01-01

// Integer division in C++ rounds toward zero, which would put moments before 1970 on the wrong
// day: -1 ms gives quotient 0 and remainder -1, hence day -1.
qint64 floorDiv(qint64 value, qint64 divisor) {
    const qint64 quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}

} // namespace

WallClockZone::WallClockZone(QTimeZone zone)
    : m_zone(std::move(zone)) {}

WallClockZone::WallClockZone(QTimeZone zone, qint64 fromUtcMs, qint64 toUtcMs)
    : m_zone(std::move(zone)) {
    // Returning here leaves m_changes empty, which is what sends later readings to the zone.
    if (!m_zone.isValid() || !m_zone.hasTransitions() || fromUtcMs > toUtcMs)
        return;
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(fromUtcMs, Qt::UTC);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(toUtcMs, Qt::UTC);
    // The transitions list changes, not the offset already in force at the start, so that one is
    // entered first.
    m_changes.push_back({fromUtcMs, m_zone.offsetFromUtc(from)});
    for (const QTimeZone::OffsetData& change : m_zone.transitions(from, to)) {
        const qint64 at = change.atUtc.toMSecsSinceEpoch();
        // Keeps the starts strictly increasing for the binary search; a change exactly at the
        // start is already in the first entry.
        if (at > m_changes.back().fromUtcMs)
            m_changes.push_back({at, change.offsetFromUtc});
    }
    m_fromUtcMs = fromUtcMs;
    m_toUtcMs = toUtcMs;
    // A reading's moment is sought a day either side of it (see resolve), so its date must lie
    // two days inside the stretch.
    m_firstDay = floorDiv(fromUtcMs, kDayMs) + 2;
    // A stretch from day 0 to day 10 thus answers for days 2 to 8.
    m_lastDay = floorDiv(toUtcMs, kDayMs) - 2;
}

bool WallClockZone::covers(const QDate& date) const {
    if (!date.isValid() || m_changes.empty())
        return false;
    const qint64 day = date.toJulianDay() - kJulianDayOfEpoch;
    return day >= m_firstDay && day <= m_lastDay;
}

std::optional<qint64> WallClockZone::tableReading(const QDate& date, const QTime& time) const {
    if (!time.isValid() || !covers(date))
        return std::nullopt;
    // For 1970-01-02 at 01:00 this is 86,400,000 + 3,600,000 = 90,000,000.
    return (date.toJulianDay() - kJulianDayOfEpoch) * kDayMs + time.msecsSinceStartOfDay();
}

int WallClockZone::offsetAt(qint64 utcMs) const {
    // The last change at or before the moment.
    const auto next = std::upper_bound(
        m_changes.begin(), m_changes.end(), utcMs,
        [](qint64 moment, const OffsetChange& change) { return moment < change.fromUtcMs; });
    // Stepping back is valid because the moment is not before the first entry; an earlier one
    // would step in front of the table.
    return std::prev(next)->offsetSeconds;
}

// The rule of wallclock::at, read from the table: a time shown twice is its first moment, a
// skipped time moves forward by the skip.
qint64 WallClockZone::resolve(qint64 wallMs) const {
    return wallclock::resolve(wallMs, [this](qint64 utcMs) { return offsetAt(utcMs); });
}

QDateTime WallClockZone::moment(qint64 utcMs) const {
    return wallclock::momentIn(utcMs, m_zone);
}

std::optional<qint64> WallClockZone::utcMsAt(const QDate& date, const QTime& time) const {
    if (const std::optional<qint64> wallMs = tableReading(date, time))
        return resolve(*wallMs);
    return wallclock::utcMsAt(date, time, m_zone);
}

QDateTime WallClockZone::at(const QDate& date, const QTime& time) const {
    const std::optional<qint64> utcMs = utcMsAt(date, time);
    return utcMs ? moment(*utcMs) : QDateTime();
}

QDate WallClockZone::dateAt(const QDateTime& moment) const {
    if (!m_changes.empty() && moment.isValid()) {
        const qint64 utcMs = moment.toMSecsSinceEpoch();
        // A moment has a single offset, so the whole stretch can be used here, without the two-day
        // margin that readings need.
        if (utcMs >= m_fromUtcMs && utcMs <= m_toUtcMs) {
            // With an offset of -3600 seconds, 00:30 UTC on 1970-01-01 becomes -1,800,000 ms,
            // which is day -1, or 1969-12-31.
            const qint64 wallMs = utcMs + qint64(offsetAt(utcMs)) * 1000;
            return QDate::fromJulianDay(floorDiv(wallMs, kDayMs) + kJulianDayOfEpoch);
        }
    }
    return (m_zone.isValid() ? moment.toTimeZone(m_zone) : moment.toLocalTime()).date();
}

} // namespace reminders
