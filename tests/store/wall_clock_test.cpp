/*
 * Checks how a date and a wall-clock time become one moment in a zone, mainly on days when the
 * clocks change. The parameterised suite runs each entry of kClockChangeDays through direct
 * values, ISO text and the clock of another moment, and expects the same reading from them. The
 * plain tests cover invalid input, a missing zone, texts that carry an offset, and the text for
 * the start of a day.
 */
#include "store/wall_clock.h"
#include "support/daylight_saving_days.h"

#include <gtest/gtest.h>

namespace {

class WallClockOnChangeDays : public testing::TestWithParam<ClockChangeDay> {};

TEST_P(WallClockOnChangeDays, aSkippedTimeMovesForwardAndADoubledOneIsItsFirstMoment) {
    const ClockChangeDay& c = GetParam();
    const QDateTime moment = wallclock::at(c.day, c.asked, c.timeZone());
    EXPECT_TRUE(c.isResolved(moment)) << moment.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(moment.timeZone(), c.timeZone());

    // The text carries no offset, so the zone passed in has to settle the skipped or doubled time.
    const QString text = c.day.toString(Qt::ISODate) + 'T' + c.asked.toString("HH:mm:ss");
    EXPECT_TRUE(c.isResolved(wallclock::fromIsoText(text, c.timeZone())))
        << "text read the same way";

    // An hour later on the same clock is always the ordinary reading.
    const QDateTime later = wallclock::at(c.day, QTime(5, 0), c.timeZone());
    EXPECT_EQ(later.toTimeZone(c.timeZone()).time(), QTime(5, 0));
    // Only the clock of `later` matters here; its own date and time must not leak into the result.
    EXPECT_EQ(wallclock::atSameClock(c.day, c.asked, later), moment);
}

INSTANTIATE_TEST_SUITE_P(Zones, WallClockOnChangeDays, testing::ValuesIn(kClockChangeDays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WallClock, nothingIsMadeUpForInvalidDatesOrTimes) {
    const QTimeZone berlin("Europe/Berlin");
    EXPECT_FALSE(wallclock::at(QDate(2025, 4, 31), QTime(9, 0), berlin).isValid());
    EXPECT_FALSE(wallclock::at(QDate(2025, 4, 3), QTime(25, 0), berlin).isValid());
    // A default QTime is invalid, unlike QTime(0, 0), so a missing time must not turn into
    // midnight.
    EXPECT_FALSE(wallclock::at(QDate(2025, 4, 3), QTime(), berlin).isValid());
    EXPECT_FALSE(wallclock::atSameClock(QDate(2025, 4, 3), QTime(), QDateTime::currentDateTimeUtc())
                     .isValid());
    EXPECT_FALSE(wallclock::fromIsoText("yesterday", berlin).isValid());
}

TEST(WallClock, withoutAKnownZoneTheSystemClockIsUsed) {
    // The test main runs on Berlin time.
    const QDateTime moment = wallclock::at(QDate(2025, 3, 30), QTime(2, 30), QTimeZone());
    EXPECT_EQ(moment.timeSpec(), Qt::LocalTime);
    // Berlin jumps from 02:00 to 03:00 on this day, so 02:30 moves on by the skipped hour to
    // 03:30, already at +02:00 (7200 seconds).
    EXPECT_EQ(moment.time(), QTime(3, 30));
    EXPECT_EQ(moment.offsetFromUtc(), 7200);
    const QDateTime local(QDate(2025, 3, 29), QTime(12, 0));
    EXPECT_EQ(wallclock::atSameClock(QDate(2025, 3, 30), QTime(2, 30), local), moment);
}

TEST(WallClock, aTextWithAnOffsetIsThatMoment) {
    const QTimeZone santiago("America/Santiago");
    EXPECT_EQ(wallclock::fromIsoText("2025-03-30T02:30:00Z", santiago),
              QDateTime(QDate(2025, 3, 30), QTime(2, 30), Qt::UTC));
    // The offset in the text wins over the zone argument: 02:30 at +05:00 is 21:30 UTC on the day
    // before.
    EXPECT_EQ(wallclock::fromIsoText("2025-03-30T02:30:00+05:00", santiago),
              QDateTime(QDate(2025, 3, 29), QTime(21, 30), Qt::UTC));
    // Seconds and fractions of a wall-clock text are kept.
    EXPECT_EQ(wallclock::fromIsoText("2025-06-01T10:20:30.250", santiago),
              QDateTime(QDate(2025, 6, 1), QTime(10, 20, 30, 250), santiago));
}

TEST(WallClock, aDayStartsAtItsMidnightTextEvenWhenItsClocksSkipMidnight) {
    EXPECT_EQ(wallclock::dayStartText(QDate(2024, 9, 8)), "2024-09-08 00:00:00");
    EXPECT_EQ(wallclock::dayStartText(QDate(2025, 1, 5)), "2025-01-05 00:00:00");
    EXPECT_EQ(wallclock::dayStartText(QDate()), "");
}

} // namespace
