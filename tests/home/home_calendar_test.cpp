#include "home/home_calendar_marks.h"
#include "home_fixture.h"

namespace {

using namespace homecalendar;

const QHash<QString, QSet<int>> kNoteAndTask = {{"2025-03-03", {0, 1}}};
const QDate kMarch3(2025, 3, 3);

TEST(CalendarCell, filterTintsDaysWithEntriesOfItsType) {
    const struct {
        const char* filter;
        DayFill fill;
    } cases[] = {
        {"Journal", DayFill::JournalTint},
        {"Tasks", DayFill::TaskTint},
        {"All", DayFill::None},
    };
    for (const auto& c : cases) {
        const CalendarCellLook look = cellLook(kMarch3, false, false, *typeFilterFromText(c.filter),
                                               kNoteAndTask, {});
        EXPECT_EQ(look.fill, c.fill) << c.filter;
        EXPECT_FALSE(look.outlined);
        EXPECT_FALSE(look.bold);
        EXPECT_FALSE(look.onHighlight);
        EXPECT_EQ(look.markers, QList<DayMark>({DayMark::Journal, DayMark::Task}));
    }
    // A day without entries of the filter's type is not tinted.
    const QHash<QString, QSet<int>> onlyTask = {{"2025-03-03", {1}}};
    EXPECT_EQ(cellLook(kMarch3, false, false, TypeFilter::Journal, onlyTask, {}).fill,
              DayFill::None);
}

TEST(CalendarCell, todayIsOutlinedAndTheSelectedDayFilled) {
    const CalendarCellLook today = cellLook(kMarch3, true, false, TypeFilter::Tasks, {}, {});
    EXPECT_TRUE(today.outlined);
    EXPECT_EQ(today.fill, DayFill::None);
    EXPECT_TRUE(today.bold);
    EXPECT_FALSE(today.onHighlight);

    // Selected wins over the tint, and a selected today has no outline.
    const CalendarCellLook selected =
        cellLook(kMarch3, true, true, TypeFilter::Tasks, kNoteAndTask, {});
    EXPECT_EQ(selected.fill, DayFill::Selected);
    EXPECT_FALSE(selected.outlined);
    EXPECT_TRUE(selected.bold);
    EXPECT_TRUE(selected.onHighlight);
    EXPECT_TRUE(cellLook(QDate(2025, 3, 4), false, false, TypeFilter::All, kNoteAndTask, {})
                    .markers.isEmpty());
}

class HomeCalendar : public HomeTest {
protected:
    // The days of a month whose marker row has the purple reminder dot.
    QList<int> reminderDays(int year, int month) {
        QList<int> days;
        for (int day = 1; day <= QDate(year, month, 1).daysInMonth(); ++day) {
            if (markerDots(QDate(year, month, day), {}, home().list().reminders())
                    .contains(DayMark::Reminder))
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
    run(home().list()._updateFilterSelection("Tasks"));
    run(home().list()._loadDatesWithNotes());
    const auto dots = [&](int day) {
        return markerDots(QDate(2025, 3, day), home().list().datesWithEntries(),
                          home().list().reminders());
    };
    EXPECT_EQ(dots(3), QList<DayMark>({DayMark::Journal, DayMark::Task}));
    EXPECT_TRUE(dots(4).isEmpty());
    EXPECT_EQ(dots(5), QList<DayMark>({DayMark::Journal}));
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
        run(home().list()._loadActivePrompts());
        EXPECT_EQ(reminderDays(c.year, c.month), c.days) << c.name;
    }
    database.prepareFile({"DELETE FROM USER_REMINDERS"});
    insertReminders({{.id = "1"}});
    run(home().list()._loadActivePrompts());
    EXPECT_EQ(reminderDays(2025, 2).size(), 28);
}

} // namespace
