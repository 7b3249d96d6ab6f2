/*
 * Checks how readEntryDate turns a stored text into a QDateTime. Text without an offset is read as
 * local wall-clock time, an explicit offset is kept, and malformed text gives an invalid value
 * instead of a guess.
 */
#include "store/entry_date.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// A Z behind a fraction does not make the time UTC: 10:20:30.000Z still reads as 10:20:30 local. A
// date alone means midnight.
TEST(ReadEntryDate, readsEveryStoredShapeAsAWallClockTime) {
    const struct {
        const char* stored;
        QDateTime expected;
    } cases[] = {
        {"2025-03-01 10:20:30", QDateTime(QDate(2025, 3, 1), QTime(10, 20, 30))},
        {"2025-03-01T10:20:30", QDateTime(QDate(2025, 3, 1), QTime(10, 20, 30))},
        // A fraction of seconds and whatever follows it are not read: the date stays wall-clock.
        {"2025-03-01 10:20:30.123456", QDateTime(QDate(2025, 3, 1), QTime(10, 20, 30))},
        {"2025-03-01T10:20:30.000Z", QDateTime(QDate(2025, 3, 1), QTime(10, 20, 30))},
        {"2025-03-01", QDateTime(QDate(2025, 3, 1), QTime(0, 0))},
        {"2024-02-29 23:59:59", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))},
    };
    for (const auto& c : cases) {
        const QDateTime read = encodings::readEntryDate(QString::fromLatin1(c.stored));
        EXPECT_EQ(read, c.expected) << c.stored;
        // Checked separately, because QDateTime equality compares moments and would pass for a UTC
        // value wherever local time equals UTC.
        EXPECT_EQ(read.timeSpec(), Qt::LocalTime) << c.stored;
    }
}

TEST(ReadEntryDate, aDateWithAnOffsetKeepsIt) {
    const QDateTime read = encodings::readEntryDate(QStringLiteral("2025-03-01T10:20:30+02:00"));
    ASSERT_TRUE(read.isValid());
    // Two hours are 7200 seconds, so 10:20:30 there is 08:20:30 in UTC.
    EXPECT_EQ(read.offsetFromUtc(), 7200);
    EXPECT_EQ(read.toUTC(), QDateTime(QDate(2025, 3, 1), QTime(8, 20, 30), Qt::UTC));
}

TEST(ReadEntryDate, nullEmptyAndMalformedDatesAreInvalid) {
    EXPECT_FALSE(encodings::readEntryDate(QString()).isValid()); // a NULL column
    // Covers days, months and hours out of range, a month without its leading zero, another order
    // of the parts and a wrong separator.
    for (const char* stored : {"", " ", "null", "yesterday", "2025-02-30 10:00:00",
                               "2025-13-01 10:00:00", "2025-03-01 25:00:00", "2025-3-1 10:00:00",
                               "01.03.2025 10:00", "2025-03-01X10:20:30"})
        EXPECT_FALSE(encodings::readEntryDate(QString::fromLatin1(stored)).isValid()) << stored;
}

} // namespace
