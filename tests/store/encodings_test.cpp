/*
 * Checks the text forms in which values are stored: timestamps, dates, the flag string, row ids
 * and hashes. The cases are mostly tables of input and expected text, each run through one pure
 * function. Row ids are the exception, because they depend on a clock and on the id given out
 * before.
 */
#include "store/encodings.h"
#include "store/fnv1a.h"
#include "support/settable_clock.h"

#include <gtest/gtest.h>

namespace {

// The 250 milliseconds are dropped in every form; only the separator and the time base differ.
TEST(Encodings, timestampsOfOneMomentInBothShapesAndTimeBases) {
    // 10:00 local in a zone one hour ahead of UTC.
    const QDateTime moment(QDate(2025, 3, 1), QTime(10, 0, 0, 250), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(encodings::localTimestampT(moment), "2025-03-01T10:00:00");
    EXPECT_EQ(encodings::utcTimestampT(moment), "2025-03-01T09:00:00");
    EXPECT_EQ(encodings::localTimestampSpace(moment), "2025-03-01 10:00:00");
    EXPECT_EQ(encodings::dayKey(QDate(2025, 3, 1)), "2025-03-01");
}

// Both functions turn the T into a space and drop a fraction with what follows it. They differ for
// a Z directly after the seconds: the stored form loses it, the mapped form keeps it.
TEST(Encodings, serverAndMapDatesTakeTheStoredShape) {
    const struct {
        const char* in;
        const char* stored;
        const char* mapped;
    } cases[] = {
        {"2025-03-01T10:20:30Z", "2025-03-01 10:20:30", "2025-03-01 10:20:30Z"},
        {"2025-03-01T10:20:30.000Z", "2025-03-01 10:20:30", "2025-03-01 10:20:30"},
        {"2025-03-01 10:20:30.123456", "2025-03-01 10:20:30", "2025-03-01 10:20:30"},
        {"2025-03-01", "2025-03-01", "2025-03-01"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodings::storedEntryDate(c.in), QString(c.stored)) << c.in;
        EXPECT_EQ(encodings::entryMapDate(c.in), QString(c.mapped)) << c.in;
    }
}

// The flag is the first of fifteen positions. A short text is filled up with zeros, so "0101"
// becomes "1101" and eleven zeros; a longer one is cut to fifteen.
TEST(Encodings, clutteredFlagKeepsTheOtherPositions) {
    const struct {
        const char* stored;
        bool cluttered;
        const char* expected;
    } cases[] = {
        {"", true, "100000000000000"},
        {"000000000000000", true, "100000000000000"},
        {"101010101010101", false, "001010101010101"},
        {"0101", true, "110100000000000"},
        {"01111111111111111111", true, "111111111111111"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodings::withCluttered(c.stored, c.cluttered), QString(c.expected)) << c.stored;
    EXPECT_FALSE(encodings::isCluttered(""));
    EXPECT_TRUE(encodings::isCluttered("100000000000000"));
}

TEST(Encodings, rowIdsAreMicrosecondsAndNeverRepeat) {
    // The clock stands still between the two calls, which forces the case of two ids in the same
    // instant.
    SettableClock clock(QDateTime(QDate(2025, 3, 1), QTime(9, 15, 2), QTimeZone("Europe/Berlin")));
    const QString first = encodings::newRowId(clock);
    const QString second = encodings::newRowId(clock); // same instant
    EXPECT_EQ(first.size(), 16);
    EXPECT_EQ(first.toLongLong(), clock.now().toMSecsSinceEpoch() * 1000);
    // Milliseconds times 1000 would give the same id twice, so the second call goes one above the
    // last id.
    EXPECT_EQ(second.toLongLong(), first.toLongLong() + 1);
}

TEST(Encodings, fnv1aMatchesTheReferenceValuesOverUtf8Bytes) {
    const struct {
        QString text;
        quint32 hash;
    } cases[] = {
        {QString(), 0x811C9DC5u}, // the offset basis
        {QStringLiteral("a"), 0xE40C292Cu},
        {QStringLiteral("foobar"), 0xBF9CF968u},
        // "é" is hashed as its two UTF-8 bytes C3 A9, not as one UTF-16 unit.
        {QString::fromUtf8("\u00e9"), ((((0x811C9DC5u ^ 0xC3u) * 16777619u) ^ 0xA9u) * 16777619u)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodings::fnv1a32(c.text), c.hash) << c.text.toStdString();
}

// The hash is written in decimal after the prefix: 0xE40C292C becomes 3826002220. Changing the
// hash or its form would give the same content another id.
TEST(Encodings, legacyFallbackIdIsTheFnv1aHashOfTheUtf8Content) {
    // Known FNV-1a values: the empty input is the offset basis, "a" is 0xE40C292C.
    EXPECT_EQ(encodings::legacyFallbackId(QString()), QStringLiteral("legacy_fallback_2166136261"));
    EXPECT_EQ(encodings::legacyFallbackId(QStringLiteral("a")),
              QStringLiteral("legacy_fallback_3826002220"));
    // Hashed as UTF-8 bytes, not as UTF-16 units: "é" is C3 A9.
    quint32 expected = 2166136261u;
    // FNV-1a takes the XOR before the multiplication, and the product wraps at 32 bits.
    for (quint8 byte : {quint8(0xC3), quint8(0xA9)}) {
        expected ^= byte;
        expected *= 16777619u;
    }
    EXPECT_EQ(encodings::legacyFallbackId(QString::fromUtf8("\u00e9")),
              QStringLiteral("legacy_fallback_") + QString::number(expected));
}

} // namespace
