/*
 * Maps the kinds of day marks and fills to fixed colours, some with a second value for a dark
 * theme; a selected day's fill reuses highlightColour, so it matches today's outline.
 */
#include "ui/home/home_calendar_colors.h"

namespace homecalendar {

QColor markColour(DayMark mark) {
    switch (mark) {
    case DayMark::Journal:
        return kJournalDot;
    case DayMark::Task:
        return kTaskDot;
    case DayMark::Reminder:
        return kReminderDot;
    }
    return kJournalDot;
}

QColor highlightColour(bool darkTheme) {
    return darkTheme ? QColor(0x4F, 0xC3, 0xF7) : QColor(0x03, 0xA9, 0xF4);
}

std::optional<QColor> fillColour(DayFill fill, bool darkTheme) {
    switch (fill) {
    case DayFill::None:
        return std::nullopt;
    case DayFill::Selected:
        return highlightColour(darkTheme);
    case DayFill::JournalTint:
        // Alpha 128 lets about half of the dark background show through; the light tint is opaque.
        return darkTheme ? QColor(0x1B, 0x5E, 0x20, 128) : QColor(0xC8, 0xE6, 0xC9);
    case DayFill::TaskTint:
        return darkTheme ? QColor(0xE6, 0x51, 0x00, 128) : QColor(0xFF, 0xE0, 0xB2);
    }
    return std::nullopt;
}

} // namespace homecalendar
