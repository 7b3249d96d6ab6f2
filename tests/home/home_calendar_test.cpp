#include "home/home_calendar_marks.h"
#include "home_fixture.h"

namespace {

using namespace homecalendar;

const QHash<QString, QSet<int>> kNoteAndTask = {{"2025-03-03", {0, 1}}};
const QDate kMarch3(2025, 3, 3);

TEST(CalendarCell, filterTintsDaysWithEntriesOfItsType) {
    const struct {
        const char* filter;
        bool dark;
        std::optional<QColor> background;
    } cases[] = {
        {"Journal", false, QColor(0xC8, 0xE6, 0xC9)},
        {"Journal", true, QColor(0x1B, 0x5E, 0x20, 128)},
        {"Tasks", false, QColor(0xFF, 0xE0, 0xB2)},
        {"Tasks", true, QColor(0xE6, 0x51, 0x00, 128)},
        {"All", false, std::nullopt},
    };
    for (const auto& c : cases) {
        const CalendarCellLook look = cellLook(kMarch3, false, false, *typeFilterFromText(c.filter),
                                               kNoteAndTask, {}, c.dark);
        EXPECT_EQ(look.background, c.background) << c.filter << c.dark;
        EXPECT_FALSE(look.border);
        EXPECT_FALSE(look.bold);
        EXPECT_FALSE(look.textWhite);
        EXPECT_EQ(look.markers, QList<QColor>({kJournalDot, kTaskDot}));
    }
    // A day without entries of the filter's type is not tinted.
    const QHash<QString, QSet<int>> onlyTask = {{"2025-03-03", {1}}};
    EXPECT_FALSE(
        cellLook(kMarch3, false, false, TypeFilter::Journal, onlyTask, {}, false).background);
}

TEST(CalendarCell, todayIsOutlinedAndTheSelectedDayFilled) {
    const QColor blue(0x03, 0xA9, 0xF4);
    const CalendarCellLook today = cellLook(kMarch3, true, false, TypeFilter::Tasks, {}, {}, false);
    EXPECT_EQ(today.border, blue);
    EXPECT_FALSE(today.background);
    EXPECT_TRUE(today.bold);
    EXPECT_FALSE(today.textWhite);
    EXPECT_EQ(cellLook(kMarch3, true, false, TypeFilter::All, {}, {}, true).border,
              QColor(0x4F, 0xC3, 0xF7));

    // Selected wins over the tint, and a selected today has no outline.
    const CalendarCellLook selected =
        cellLook(kMarch3, true, true, TypeFilter::Tasks, kNoteAndTask, {}, false);
    EXPECT_EQ(selected.background, blue);
    EXPECT_FALSE(selected.border);
    EXPECT_TRUE(selected.bold);
    EXPECT_TRUE(selected.textWhite);
    EXPECT_TRUE(cellLook(QDate(2025, 3, 4), false, false, TypeFilter::All, kNoteAndTask, {}, false)
                    .markers.isEmpty());
}

class HomeCalendar : public HomeTest {
protected:
    // The days of a month whose marker row has the purple reminder dot.
    QList<int> reminderDays(int year, int month) {
        QList<int> days;
        for (int day = 1; day <= QDate(year, month, 1).daysInMonth(); ++day) {
            if (markerDots(QDate(year, month, day), {}, home().reminders()).contains(kReminderDot))
                days.append(day);
        }
        return days;
    }
};

TEST_F(HomeCalendar, entryDotsFollowVisibleEntriesOfEveryType) {
    insert({{.id = "1", .date = "2025-03-03 09:00:00"},
            {.id = "2", .date = "2025-03-03 10:00:00", .type = 1},
            {.id = "3", .date = "2025-03-04 09:00:00", .hidden = 1},
            {.id = "4", .date = "2025-03-05 09:00:00", .syncFlags = "100000000000000"}});
    run(home()._updateFilterSelection("Tasks"));
    run(home()._loadDatesWithNotes());
    const auto dots = [&](int day) {
        return markerDots(QDate(2025, 3, day), home().datesWithEntries(), home().reminders());
    };
    EXPECT_EQ(dots(3), QList<QColor>({kJournalDot, kTaskDot}));
    EXPECT_TRUE(dots(4).isEmpty());
    EXPECT_EQ(dots(5), QList<QColor>({kJournalDot}));
}

TEST_F(HomeCalendar, storedRemindersMarkTheirDaysByTheHomeRules) {
    const struct {
        const char* name;
        ReminderRow row;
        int year;
        int month;
        QList<int> days;
    } cases[] = {
        {"dailyInactive", {.id = "1", .isActive = "0"}, 2025, 2, {}},
        {"dailyNotOnCalendar", {.id = "1", .showOnCalendar = "0"}, 2025, 2, {}},
        {"monthlyFirstAndFifteenth",
         {.id = "1", .rule = "MONTHLY", .weekdays = "1,15"},
         2025,
         4,
         {1, 15}},
        {"monthlyLastDay", {.id = "1", .rule = "MONTHLY", .day = "0"}, 2024, 2, {29}},
        {"monthlyWithoutDay", {.id = "1", .rule = "MONTHLY"}, 2025, 4, {1}},
        {"monthly31NoShift", {.id = "1", .rule = "MONTHLY", .day = "31"}, 2025, 4, {}},
        {"monthly31Shift",
         {.id = "1", .rule = "MONTHLY", .day = "31", .shiftToFriday = "1"},
         2025,
         4,
         {30}},
        {"monthly15ShiftSunday",
         {.id = "1", .rule = "MONTHLY", .day = "15", .shiftToFriday = "1"},
         2025,
         6,
         {13}},
        {"monthly1ShiftFebruary",
         {.id = "1", .rule = "MONTHLY", .day = "1", .shiftToFriday = "1"},
         2025,
         2,
         {}},
        {"yearlyLeapDay", {.id = "1", .rule = "YEARLY", .month = "2", .day = "29"}, 2024, 2, {29}},
        {"yearlyLeapDayOtherYear",
         {.id = "1", .rule = "YEARLY", .month = "2", .day = "29"},
         2025,
         2,
         {}},
        {"once",
         {.id = "1", .rule = "ONCE", .year = "2026", .month = "5", .day = "4"},
         2026,
         5,
         {4}},
        {"onceWithoutYear", {.id = "1", .rule = "ONCE", .month = "5", .day = "4"}, 2026, 5, {}},
        {"weekdaysNever", {.id = "1", .rule = "WEEKDAYS", .weekdays = "1,2,3,4,5"}, 2025, 3, {}},
        {"nthNever", {.id = "1", .rule = "MONTHLY_NTH", .day = "1", .weekdays = "1"}, 2025, 3, {}},
    };
    for (const auto& c : cases) {
        database.prepareFile({"DELETE FROM USER_REMINDERS"});
        insertReminders({c.row});
        run(home()._loadActivePrompts());
        EXPECT_EQ(reminderDays(c.year, c.month), c.days) << c.name;
    }
    database.prepareFile({"DELETE FROM USER_REMINDERS"});
    insertReminders({{.id = "1"}});
    run(home()._loadActivePrompts());
    EXPECT_EQ(reminderDays(2025, 2).size(), 28);
}

} // namespace
