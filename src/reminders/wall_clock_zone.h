#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace reminders {

// The wall clock of one zone: places readings (a date and a time of day) at exactly the moments
// wallclock::at gives, skipped and doubled times included. Made for a stretch of time, it asks the
// zone for its offset changes over that stretch once; readings inside it are then placed from that
// short table instead of asking the zone several times each, which counts when a whole list of
// reminders is placed at once. Readings outside the stretch, and every reading when the zone is
// not known (the system's local time), are placed by wallclock::at.
class WallClockZone {
public:
    // Without a table: every reading goes to wallclock::at.
    explicit WallClockZone(QTimeZone zone);
    // With the zone's offsets over the UTC moments from `fromUtcMs` to `toUtcMs` (milliseconds
    // since the epoch). A zone that cannot list its changes gets no table.
    WallClockZone(QTimeZone zone, qint64 fromUtcMs, qint64 toUtcMs);

    const QTimeZone& zone() const { return m_zone; }

    // wallclock::at(date, time, zone()).
    QDateTime at(const QDate& date, const QTime& time) const;
    // The same moment as milliseconds since the epoch, none when it is invalid. A search over
    // many days, or over many reminders, compares these and builds only the moments it keeps.
    std::optional<qint64> utcMsAt(const QDate& date, const QTime& time) const;
    // The moment `utcMs` as at() builds it.
    QDateTime moment(qint64 utcMs) const;
    // The date this clock shows at `moment` (the date of `moment` in the zone).
    QDate dateAt(const QDateTime& moment) const;
    // Whether readings on `date` are placed from the table.
    bool covers(const QDate& date) const;

private:
    struct OffsetChange {
        qint64 fromUtcMs;
        int offsetSeconds;
    };

    // The reading counted as if it were UTC, when the table answers for its date.
    std::optional<qint64> tableReading(const QDate& date, const QTime& time) const;
    // The UTC moment of a reading the table answers for, by the rule of wallclock::resolve.
    qint64 resolve(qint64 wallMs) const;
    // The offset in force at `utcMs`, which lies inside the table's stretch.
    int offsetAt(qint64 utcMs) const;

    QTimeZone m_zone;
    qint64 m_fromUtcMs = 0;
    qint64 m_toUtcMs = 0;
    // The days (counted from 1970-01-01) whose readings the table answers for.
    qint64 m_firstDay = 0;
    qint64 m_lastDay = -1;
    // In order of time; the first starts at m_fromUtcMs. Empty without a table.
    std::vector<OffsetChange> m_changes;
};

} // namespace reminders
