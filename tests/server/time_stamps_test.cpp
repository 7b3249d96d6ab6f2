/*
 * Checks that UTC time texts are read into microseconds since 1970 and written back unchanged.
 */
#include "time_stamps.h"

#include <gtest/gtest.h>

using namespace jotvale::server;

namespace {

TEST(TimeStamps, readsTheTimesDevicesSendAndRefusesOthers) {
    // The .123 is dropped, so that text gives the same 1'740'824'430 seconds as the one without a
    // fraction.
    const struct {
        const char* text;
        std::optional<Micros> expected;
    } cases[] = {
        {"1970-01-01T00:00:00", 0},
        {"2025-03-01T10:20:30", 1'740'824'430'000'000},
        {"2025-03-01 10:20:30", 1'740'824'430'000'000},
        {"2025-03-01T10:20:30.123Z", 1'740'824'430'000'000},
        {"1900-01-01T00:00:00", -2'208'988'800'000'000},
        {"2024-02-29T00:00:00", 1'709'164'800'000'000},
        {"2025-02-29T00:00:00", std::nullopt},
        {"2025-03-01T24:00:00", std::nullopt},
        {"2025-03-01", std::nullopt},
        {"2025-03-01T10:20:30+01:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseUtcTime(c.text), c.expected) << c.text;
}

TEST(TimeStamps, formatsWhatItReads) {
    for (const char* text : {"1900-01-01T00:00:00", "1969-12-31T23:59:59", "2025-03-01T10:20:30"})
        EXPECT_EQ(formatUtcTime(*parseUtcTime(text)), text);
}

} // namespace
