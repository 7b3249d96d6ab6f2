// The table-driven wall clock against wallclock::at, which asks the zone for every reading: every
// half hour of two years in zones whose clocks skip and repeat hours, half hours and a whole day.
#include "reminders/wall_clock_zone.h"
#include "store/wall_clock.h"

#include <gtest/gtest.h>

namespace {

struct ZoneYears {
    const char* name;
    QByteArray zone;
    QDate first; // the first and last day placed from the table
    QDate last;
};

void PrintTo(const ZoneYears& z, std::ostream* out) {
    *out << z.name;
}

const ZoneYears kZones[] = {
    {"berlin", "Europe/Berlin", QDate(2025, 1, 1), QDate(2026, 12, 31)},
    {"newYork", "America/New_York", QDate(2025, 1, 1), QDate(2026, 12, 31)},
    // Half-hour shifts.
    {"lordHowe", "Australia/Lord_Howe", QDate(2025, 1, 1), QDate(2026, 12, 31)},
    // No midnight on the day summer time starts.
    {"santiago", "America/Santiago", QDate(2024, 1, 1), QDate(2025, 12, 31)},
    // 2011-12-30 never happened: the clocks went from the 29th straight to the 31st.
    {"apia", "Pacific/Apia", QDate(2011, 1, 1), QDate(2012, 12, 31)},
    {"utc", "Etc/UTC", QDate(2025, 1, 1), QDate(2026, 12, 31)},
};

constexpr qint64 kDayMs = 86'400'000;
constexpr qint64 kHalfHourMs = 1'800'000;
// Days placed either side of the table's days, through wallclock::at.
constexpr int kDaysOutside = 4;

class WallClockZoneTest : public testing::TestWithParam<ZoneYears> {
protected:
    const ZoneYears& years = GetParam();
    const QTimeZone zone{years.zone};

    // A table whose days are exactly years.first to years.last.
    reminders::WallClockZone table() const {
        const qint64 from = QDateTime(years.first, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        const qint64 to = QDateTime(years.last, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        return reminders::WallClockZone(zone, from - 2 * kDayMs, to + 2 * kDayMs + kDayMs - 1);
    }
};

TEST_P(WallClockZoneTest, placesEveryHalfHourAsTheZoneItselfDoes) {
    ASSERT_TRUE(zone.isValid());
    const reminders::WallClockZone clock = table();
    EXPECT_TRUE(clock.covers(years.first));
    EXPECT_TRUE(clock.covers(years.last));
    EXPECT_FALSE(clock.covers(years.first.addDays(-1)));
    EXPECT_FALSE(clock.covers(years.last.addDays(1)));

    int mismatches = 0;
    for (QDate day = years.first.addDays(-kDaysOutside);
         day <= years.last.addDays(kDaysOutside) && mismatches < 5; day = day.addDays(1)) {
        for (int halfHour = 0; halfHour < 48; ++halfHour) {
            const QTime time = QTime(0, 0).addMSecs(halfHour * kHalfHourMs);
            const QDateTime expected = wallclock::at(day, time, zone);
            const QDateTime placed = clock.at(day, time);
            ASSERT_TRUE(expected.isValid());
            if (placed != expected || placed.offsetFromUtc() != expected.offsetFromUtc() ||
                placed.timeZone() != zone) {
                ++mismatches;
                ADD_FAILURE() << day.toString(Qt::ISODate).toStdString() << " "
                              << time.toString().toStdString() << ": "
                              << placed.toString(Qt::ISODateWithMs).toStdString() << " instead of "
                              << expected.toString(Qt::ISODateWithMs).toStdString();
            }
            EXPECT_EQ(clock.utcMsAt(day, time), expected.toMSecsSinceEpoch());
        }
    }
}

TEST_P(WallClockZoneTest, readsTheDateOfEveryHalfHourAsTheZoneDoes) {
    const reminders::WallClockZone clock = table();
    const qint64 start =
        QDateTime(years.first.addDays(-kDaysOutside), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 end =
        QDateTime(years.last.addDays(kDaysOutside), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    int mismatches = 0;
    for (qint64 utc = start; utc <= end && mismatches < 5; utc += kHalfHourMs) {
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(utc, Qt::UTC);
        const QDate expected = moment.toTimeZone(zone).date();
        if (clock.dateAt(moment) != expected) {
            ++mismatches;
            ADD_FAILURE() << moment.toString(Qt::ISODate).toStdString() << ": "
                          << clock.dateAt(moment).toString(Qt::ISODate).toStdString()
                          << " instead of " << expected.toString(Qt::ISODate).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, WallClockZoneTest, testing::ValuesIn(kZones),
                         [](const auto& info) { return std::string(info.param.name); });

// Readings that name no moment, and the clock of a zone the database lacks.
TEST(WallClockZoneEdges, invalidReadingsAndUnknownZonesGoTheWayOfWallclockAt) {
    const QTimeZone berlin("Europe/Berlin");
    const qint64 now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    const reminders::WallClockZone clock(berlin, now - 30 * kDayMs, now + 30 * kDayMs);
    ASSERT_TRUE(clock.covers(QDate(2025, 6, 1)));
    EXPECT_FALSE(clock.at(QDate(2025, 6, 1), QTime(25, 0)).isValid());
    EXPECT_FALSE(clock.at(QDate(2025, 4, 31), QTime(9, 0)).isValid());
    EXPECT_EQ(clock.utcMsAt(QDate(2025, 6, 1), QTime(25, 0)), std::nullopt);
    EXPECT_EQ(clock.utcMsAt(QDate(2025, 4, 31), QTime(9, 0)), std::nullopt);

    // Without a known zone every reading is on the system's local time (Europe/Berlin in tests).
    const reminders::WallClockZone local(QTimeZone(), now - 30 * kDayMs, now + 30 * kDayMs);
    EXPECT_FALSE(local.covers(QDate(2025, 6, 1)));
    const QDateTime placed = local.at(QDate(2025, 6, 1), QTime(9, 0));
    EXPECT_EQ(placed, wallclock::at(QDate(2025, 6, 1), QTime(9, 0), QTimeZone()));
    EXPECT_EQ(placed.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local.utcMsAt(QDate(2025, 6, 1), QTime(9, 0)), placed.toMSecsSinceEpoch());
    EXPECT_EQ(local.moment(placed.toMSecsSinceEpoch()).timeSpec(), Qt::LocalTime);
}

} // namespace
