/*
 * Checks how calendar days are tinted, outlined and dotted, first through pure functions given
 * hand-made data, then through the home list over a database. Entries reach the functions as a
 * hash from ISO day text to a set of type numbers, in which 0 comes out as a Journal mark and 1 as
 * a Task mark. The database tests write rows behind the list's back, so a load has to run before
 * its dates or reminders show them. The marks loaded cover a range of days, which the month grid
 * checked at the end supplies.
 */
#include "home/home_calendar_marks.h"
#include "home_fixture.h"

namespace {

using namespace homecalendar;

// The key has to be the day as ISO text, or the lookup for kMarch3 finds nothing.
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
        // The two flags are "is today" and "is selected". Both are off here, so the fill can come
        // from the type filter alone.
        const CalendarCellLook look = cellLook(kMarch3, false, false, *typeFilterFromText(c.filter),
                                               kNoteAndTask, {});
        EXPECT_EQ(look.fill, c.fill) << c.filter;
        EXPECT_FALSE(look.outlined);
        EXPECT_FALSE(look.bold);
        EXPECT_FALSE(look.onHighlight);
        // The filter changes the tint but not the dots: under "Journal" the task dot is still
        // there.
        EXPECT_EQ(look.markers, QList<DayMark>({DayMark::Journal, DayMark::Task}));
    }
    // A day without entries of the filter's type is not tinted.
    const QHash<QString, QSet<int>> onlyTask = {{"2025-03-03", {1}}};
    EXPECT_EQ(cellLook(kMarch3, false, false, TypeFilter::Journal, onlyTask, {}).fill,
              DayFill::None);
}

TEST(CalendarCell, todayIsOutlinedAndTheSelectedDayFilled) {
    // Today has no entries here, so the Tasks filter has nothing to tint and the outline is its
    // own mark.
    const CalendarCellLook today = cellLook(kMarch3, true, false, TypeFilter::Tasks, {}, {});
    EXPECT_TRUE(today.outlined);
    EXPECT_EQ(today.fill, DayFill::None);
    EXPECT_TRUE(today.bold);
    EXPECT_FALSE(today.onHighlight);

    // Selected wins over the tint, and a selected today has no outline.
    const CalendarCellLook selected =
        cellLook(kMarch3, true, true, TypeFilter::Tasks, kNoteAndTask, {});
    // The day holds a task and the filter is Tasks, so without the selection the fill would be
    // TaskTint.
    EXPECT_EQ(selected.fill, DayFill::Selected);
    EXPECT_FALSE(selected.outlined);
    EXPECT_TRUE(selected.bold);
    EXPECT_TRUE(selected.onHighlight);
    // 4 March has no key in the hash, which gives an empty marker list.
    EXPECT_TRUE(cellLook(QDate(2025, 3, 4), false, false, TypeFilter::All, kNoteAndTask, {})
                    .markers.isEmpty());
}

class HomeCalendar : public HomeTest {
protected:
    // The days of a month whose marker row has the purple reminder dot.
    QList<int> reminderDays(int year, int month) {
        QList<int> days;
        for (int day = 1; day <= QDate(year, month, 1).daysInMonth(); ++day) {
            // The entry hash is left empty, so a dot found here can come from the reminders alone.
            if (markerDots(QDate(year, month, day), {}, home().list().reminders())
                    .contains(DayMark::Reminder))
                days.append(day);
        }
        return days;
    }
};

TEST_F(HomeCalendar, entryDotsFollowVisibleEntriesOfEveryType) {
    // 3 March has both types, the entry of 4 March is hidden, and the one of 5 March differs from
    // the default by its sync flags, which must not cost it its dot.
    insert({{.id = "1", .date = "2025-03-03 09:00:00"},
            {.id = "2", .date = "2025-03-03 10:00:00", .type = 1},
            {.id = "3", .date = "2025-03-04 09:00:00", .hidden = 1},
            {.id = "4", .date = "2025-03-05 09:00:00", .syncFlags = "100000000000000"}});
    // The filter is set before the dates load to show that it does not narrow them: the journal
    // dots of 3 and 5 March are still expected under "Tasks".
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
    // Fields not named keep the ReminderRow defaults: daily, active, on the calendar, no shift.
    // With the shift, day 31 becomes 30 in April, a Wednesday that stays put. 15 June 2025 is a
    // Sunday and moves back to Friday the 13th. 1 February 2025 is a Saturday whose Friday is 31
    // January, so February gets no dot. Without the shift, a day the month lacks is left out, and
    // a monthly rule without a day falls on the 1st.
    const struct {
        const char* name;
        ReminderRow row;
        int year;
        int month;
        // Ascending, because reminderDays counts up from the 1st and the lists are compared in
        // order.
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
        // The cases share the id "1", so the former row goes first. The reload must follow the
        // insert, since the dots are drawn from the reminders last loaded.
        database.prepareFile({"DELETE FROM USER_REMINDERS"});
        insertReminders({c.row});
        run(home().list()._loadActivePrompts());
        EXPECT_EQ(reminderDays(c.year, c.month), c.days) << c.name;
    }
    // The plain daily row marks all 28 days of the month in which the inactive and the
    // off-calendar row marked none, so those two flags made the difference.
    database.prepareFile({"DELETE FROM USER_REMINDERS"});
    insertReminders({{.id = "1"}});
    run(home().list()._loadActivePrompts());
    EXPECT_EQ(reminderDays(2025, 2).size(), 28);
}

// The marks are read for the days on show only: at first the grid of the focused month, then that
// of each month the calendar pages to. What is written meanwhile shows at the next refresh, for the
// month on show.
TEST_F(HomeCalendar, marksAreThoseOfTheDaysOnShow) {
    // March 2025 is shown from 24 February to 6 April. Two rows sit one second apart on either
    // side of its first midnight, and the dates come with a space, with a "T" and without a time,
    // so the range check has to cope with each form.
    insert({{.id = "march", .date = "2025-03-03 09:00:00"},
            {.id = "dateOnly", .date = "2025-03-07", .type = 1},
            {.id = "lastOfMarch", .date = "2025-03-31T23:30:00"},
            {.id = "april", .date = "2025-04-15 09:00:00", .type = 1},
            {.id = "beforeTheGrid", .date = "2025-02-23 23:59:59"},
            {.id = "firstOfTheGrid", .date = "2025-02-24 00:00:00", .type = 1},
            {.id = "old", .date = "2019-07-04 08:00:00"}});
    // Hash and set order is not fixed, so both the types and the days are sorted before comparing.
    // A day with types 1 and 0 would read "2025-03-03:0,1".
    const auto marks = [&] {
        QStringList shown;
        const QHash<QString, QSet<int>>& days = home().list().datesWithEntries();
        for (auto day = days.cbegin(); day != days.cend(); ++day) {
            QList<int> types = day.value().values();
            std::sort(types.begin(), types.end());
            QStringList typeTexts;
            for (const int type : types)
                typeTexts.append(QString::number(type));
            shown.append(day.key() + ':' + typeTexts.join(','));
        }
        shown.sort();
        return shown;
    };
    const auto showMonth = [&](int year, int month) {
        const GridDays grid = gridOfMonth(QDate(year, month, 1));
        run(home().list().showMarksOfDays(grid.first, grid.last));
    };

    // No month has been paged to yet, so the range comes from the clock's day, 10 March 2025.
    run(home().list()._refreshDashboard());
    EXPECT_EQ(marks(), QStringList({"2025-02-24:1", "2025-03-03:0", "2025-03-07:1",
                                    "2025-03-31:0"}));
    // April's grid starts on Monday 31 March, so that day's mark shows in both months while the
    // rest of March drops out.
    showMonth(2025, 4);
    EXPECT_EQ(marks(), QStringList({"2025-03-31:0", "2025-04-15:1"}));
    showMonth(2019, 7);
    EXPECT_EQ(marks(), QStringList({"2019-07-04:0"}));

    // Moving "old" by a day also checks that a refresh replaces the marks: 4 July must vanish, not
    // just 5 July appear.
    insert({{.id = "new", .date = "2019-07-20 10:00:00", .type = 1}});
    database.prepareFile({"UPDATE JOURNAL_ENTRIES SET ENTRYDATE = '2019-07-05 08:00:00' WHERE "
                          "ENTRYID = 'old'"});
    run(home().list()._refreshDashboard());
    EXPECT_EQ(marks(), QStringList({"2019-07-05:0", "2019-07-20:1"}));

    // Deleting and hiding are two ways to lose a mark, and together they empty July 2019.
    database.prepareFile({"DELETE FROM JOURNAL_ENTRIES WHERE ENTRYID = 'new'",
                          "UPDATE JOURNAL_ENTRIES SET ISHIDDEN = 1 WHERE ENTRYID = 'old'"});
    run(home().list()._refreshDashboard());
    EXPECT_TRUE(marks().isEmpty()) << marks().join(' ').toStdString();
    // Paging back reads March again and finds the same marks as at the start.
    showMonth(2025, 3);
    EXPECT_EQ(marks(), QStringList({"2025-02-24:1", "2025-03-03:0", "2025-03-07:1",
                                    "2025-03-31:0"}));
}

// A month's grid: whole weeks from the Monday on or before its first day, six of them.
TEST(CalendarGrid, sixWeeksFromTheMondayOnOrBeforeTheFirst) {
    // Both ends count, so a grid has 42 days: 24 February plus 41 is 6 April. 1 June 2025 is a
    // Sunday, the longest way back, six days to 26 May. December 2024 runs over into the next
    // year.
    const struct {
        QDate dayOfMonth;
        QDate first;
        QDate last;
    } cases[] = {
        {QDate(2025, 3, 10), QDate(2025, 2, 24), QDate(2025, 4, 6)},
        {QDate(2025, 6, 30), QDate(2025, 5, 26), QDate(2025, 7, 6)},
        {QDate(2025, 9, 1), QDate(2025, 9, 1), QDate(2025, 10, 12)}, // starts on a Monday
        {QDate(2024, 12, 31), QDate(2024, 11, 25), QDate(2025, 1, 5)},
    };
    for (const auto& c : cases) {
        const GridDays grid = gridOfMonth(c.dayOfMonth);
        EXPECT_EQ(grid.first, c.first) << c.dayOfMonth.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(grid.last, c.last) << c.dayOfMonth.toString(Qt::ISODate).toStdString();
    }
}

} // namespace
