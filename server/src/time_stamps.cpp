/*
 * Converts between UTC text and microseconds since 1970 with integer arithmetic. Parsing checks
 * the layout and the ranges first, then turns the date into a day number and adds the time of day.
 * Formatting runs the other way: floor division splits the instant into a day and a second of that
 * day, and the day becomes year, month and day. The calendar helpers check nothing themselves, so
 * callers must validate first.
 */
#include "time_stamps.h"

#include <chrono>
#include <cstdio>

namespace jotvale::server {
namespace {

constexpr Micros microsPerSecond = 1'000'000;
constexpr Micros secondsPerDay = 86'400;

// Howard Hinnant's civil calendar conversions: exact for every proleptic Gregorian date, and
// free of the process time zone that timegm and mktime would drag in.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years start in March here, so January and February count to the year before and a leap day
    // comes last.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01.
    // For 1970-01-01 the era is 4 and doe is 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On an era's last day, 146096, this gives
    // 145999 / 365 = 399; without the final term it would give 400, a year outside the era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

// On false, out may hold the digits read so far.
bool digits(std::string_view text, std::size_t from, std::size_t count, int& out) {
    out = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

// The month must be 1 to 12, as it indexes the table.
unsigned daysInMonth(int year, int month) {
    static constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

// Rounds down where plain division rounds towards zero, so one microsecond before 1970 falls on
// day -1, not day 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

Clock systemClock() {
    return [] {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

std::optional<std::int64_t> parseDay(std::string_view text) {
    int y = 0, m = 0, d = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(text, 0, 4, y) ||
        !digits(text, 5, 2, m) || !digits(text, 8, 2, d))
        return std::nullopt;
    // The month test must come before daysInMonth.
    if (m < 1 || m > 12 || d < 1 || static_cast<unsigned>(d) > daysInMonth(y, m))
        return std::nullopt;
    return daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
}

std::optional<Micros> parseUtcTime(std::string_view text) {
    if (text.size() < 19 || (text[10] != 'T' && text[10] != ' ') || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    const auto day = parseDay(text.substr(0, 10));
    int hh = 0, mm = 0, ss = 0;
    // Second 60 is let through for leap seconds and runs into the next minute.
    if (!day || !digits(text, 11, 2, hh) || !digits(text, 14, 2, mm) || !digits(text, 17, 2, ss) ||
        hh > 23 || mm > 59 || ss > 60)
        return std::nullopt;
    std::string_view rest = text.substr(19);
    if (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        // The fraction is dropped, not rounded.
        while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9')
            rest.remove_prefix(1);
    }
    if (rest == "Z")
        rest.remove_prefix(1);
    // Leftover text such as "+02:00" is refused, so an offset is never ignored.
    if (!rest.empty())
        return std::nullopt;
    return ((*day * secondsPerDay) + hh * 3600 + mm * 60 + ss) * microsPerSecond;
}

std::int64_t dayNumber(Micros at) {
    return floorDiv(at, secondsPerDay * microsPerSecond);
}

namespace {
std::string format(Micros at, bool withSeconds) {
    const std::int64_t days = dayNumber(at);
    // Both divisions round down, which keeps this within 0 to 86399 before 1970 too: at -1 it is
    // -1 + 86400 = 86399, or 23:59:59.
    const std::int64_t secondOfDay = floorDiv(at, microsPerSecond) - days * secondsPerDay;
    const Civil c = civilFromDays(days);
    char buffer[96];
    if (withSeconds)
        std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld",
                      static_cast<long long>(c.year), c.month, c.day,
                      static_cast<long long>(secondOfDay / 3600),
                      static_cast<long long>(secondOfDay / 60 % 60),
                      static_cast<long long>(secondOfDay % 60));
    else
        std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u %02lld:%02lld",
                      static_cast<long long>(c.year), c.month, c.day,
                      static_cast<long long>(secondOfDay / 3600),
                      static_cast<long long>(secondOfDay / 60 % 60));
    return buffer;
}
} // namespace

std::string formatUtcTime(Micros at) {
    return format(at, true);
}
std::string formatUtcMinute(Micros at) {
    return format(at, false);
}

} // namespace jotvale::server
