#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <optional>

// Dates and times of day as people read them off a clock on the wall, turned into real moments.
//
// A wall-clock time does not always name exactly one moment: when daylight-saving time starts,
// the clocks skip an hour (02:30 in Berlin on the last Sunday of March never happens, and in
// Santiago some days have no 00:00), and when it ends they show an hour twice. Every place that
// puts a date and a time of day together goes through here, so that all of them agree:
// - a time inside a skipped stretch is moved forward by the stretch's length (02:30 becomes
//   03:30), as calendar programs do;
// - a time shown twice is the first of the two moments (still on summer time).
namespace wallclock {

// The moment `date` `time` on the wall clock of `zone`; with an invalid `zone`, of the system's
// local time. Invalid when the date or the time is invalid (an hour of 25, the 31st of April):
// nothing here makes up a time.
QDateTime at(const QDate& date, const QTime& time, const QTimeZone& zone);

// The moment of `at` as milliseconds since the epoch, without building it; none when `at` gives
// an invalid moment. For callers that compare many readings and keep few of them.
std::optional<qint64> utcMsAt(const QDate& date, const QTime& time, const QTimeZone& zone);

// The moment `utcMs` (milliseconds since the epoch) as `at` builds its moments: in `zone`, or in
// the system's local time when `zone` is invalid.
QDateTime momentIn(qint64 utcMs, const QTimeZone& zone);

// The moment `date` `time` on the wall clock that `reference` is expressed in (its zone, the
// system's local time, UTC or a fixed offset).
QDateTime atSameClock(const QDate& date, const QTime& time, const QDateTime& reference);

// An ISO 8601 date-time text. With an offset or "Z" it is that moment; without, it is a wall-clock
// time in `zone` (the system's local time when `zone` is invalid), read by `at`. Invalid when the
// text is not a date-time.
QDateTime fromIsoText(const QString& iso, const QTimeZone& zone);

// "yyyy-MM-dd 00:00:00": where `date` begins among stored wall-clock texts. Stored dates are
// compared as texts, so a day whose first moment is 01:00 still begins at its 00:00:00 text.
QString dayStartText(const QDate& date);

// The UTC moment of the wall-clock reading `wallMs` (the reading's fields counted as if they were
// UTC, in milliseconds), where `offsetAt(utcMs)` gives the zone's offset from UTC in seconds at a
// UTC moment. Offsets are taken a day either side, which brackets any single change of offset.
// A template, so that a caller with its own table of offsets pays no call through a function
// object per question.
template <typename OffsetAt>
qint64 resolve(qint64 wallMs, const OffsetAt& offsetAt) {
    constexpr qint64 kDayMs = 86'400'000;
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

} // namespace wallclock
