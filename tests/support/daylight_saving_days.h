#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <array>
#include <ostream>

// Days on which a zone's clocks change, with a wall-clock time that the change skips or shows
// twice, and the moment that time must stand for: a skipped time moves forward by the skip, a
// doubled one is its first moment.
struct ClockChangeDay {
    const char* name;
    QByteArray zone;
    QDate day;
    QTime asked;
    QTime lands;       // the wall-clock reading of the resolved moment
    int offsetSeconds; // its offset from UTC

    QTimeZone timeZone() const { return QTimeZone(zone); }
    // Whether `moment` is the resolved moment, read on the zone's clock.
    bool isResolved(const QDateTime& moment) const {
        const QDateTime there = moment.toTimeZone(timeZone());
        return moment.isValid() && there.date() == day && there.time() == lands &&
               there.offsetFromUtc() == offsetSeconds;
    }
};

inline void PrintTo(const ClockChangeDay& c, std::ostream* out) {
    *out << c.name;
}

inline const std::array<ClockChangeDay, 7> kClockChangeDays = {{
    // Clocks go from 24:00 on the 7th to 01:00: the day has no midnight.
    {"santiagoMidnightGap", "America/Santiago", QDate(2024, 9, 8), QTime(0, 30), QTime(1, 30),
     -3 * 3600},
    {"berlinSpringGap", "Europe/Berlin", QDate(2025, 3, 30), QTime(2, 30), QTime(3, 30), 2 * 3600},
    {"berlinAutumnOverlap", "Europe/Berlin", QDate(2025, 10, 26), QTime(2, 30), QTime(2, 30),
     2 * 3600},
    {"newYorkSpringGap", "America/New_York", QDate(2025, 3, 9), QTime(2, 30), QTime(3, 30),
     -4 * 3600},
    {"newYorkFallOverlap", "America/New_York", QDate(2025, 11, 2), QTime(1, 30), QTime(1, 30),
     -4 * 3600},
    {"sydneySpringGap", "Australia/Sydney", QDate(2025, 10, 5), QTime(2, 30), QTime(3, 30),
     11 * 3600},
    {"sydneyAutumnOverlap", "Australia/Sydney", QDate(2025, 4, 6), QTime(2, 30), QTime(2, 30),
     11 * 3600},
}};
