/*
 * Pins the exact colours of the home calendar: day fills and the highlight in the light and dark
 * themes, and the mark dots, which take no theme. The functions are called directly, so no widget
 * or screen is needed.
 */
#include "ui/home/home_calendar_colors.h"

#include <gtest/gtest.h>

namespace {

using namespace homecalendar;

TEST(HomeCalendarColors, fillsFollowTheTheme) {
    const QColor blue(0x03, 0xA9, 0xF4);
    const QColor paleBlue(0x4F, 0xC3, 0xF7);
    const struct {
        DayFill fill;
        bool dark;
        std::optional<QColor> colour;
    } cases[] = {
        {DayFill::JournalTint, false, QColor(0xC8, 0xE6, 0xC9)},
        {DayFill::JournalTint, true, QColor(0x1B, 0x5E, 0x20, 128)},
        {DayFill::TaskTint, false, QColor(0xFF, 0xE0, 0xB2)},
        {DayFill::TaskTint, true, QColor(0xE6, 0x51, 0x00, 128)},
        {DayFill::Selected, false, blue},
        {DayFill::Selected, true, paleBlue},
        {DayFill::None, false, std::nullopt},
        {DayFill::None, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.fill) << " dark " << c.dark);
        // QColor equality includes alpha, so the dark tints must have 128 of 255, about half
        // opaque. For DayFill::None the result must be an empty optional, not a transparent
        // colour.
        EXPECT_EQ(fillColour(c.fill, c.dark), c.colour);
    }
    // Today's outline has the selected day's colour.
    EXPECT_EQ(highlightColour(false), blue);
    EXPECT_EQ(highlightColour(true), paleBlue);
}

TEST(HomeCalendarColors, eachMarkHasItsDot) {
    EXPECT_EQ(markColour(DayMark::Journal), QColor(0x4C, 0xAF, 0x50));
    EXPECT_EQ(markColour(DayMark::Task), QColor(0xFF, 0x98, 0x00));
    EXPECT_EQ(markColour(DayMark::Reminder), QColor(0x9C, 0x27, 0xB0));
}

} // namespace
