/*
 * Runs the home list's day selection, overdue check and calendar marks on days when a zone's
 * clocks change, once for each entry of kClockChangeDays. The constructor moves the fixture's
 * clock to noon of such a day, so it is "today" in the tests. Entry dates are written as plain
 * wall-clock text without zone or offset, so a time the clocks skip can be stored like any other.
 */
#include "home_fixture.h"

#include "home/entry_card_rules.h"
#include "home/home_calendar_marks.h"
#include "store/wall_clock.h"
#include "support/daylight_saving_days.h"

namespace {

// The home screen on days whose clocks change, in each day's own zone at noon.
class HomeOnChangeDays : public HomeTest, public testing::WithParamInterface<ClockChangeDay> {
protected:
    const ClockChangeDay& change = GetParam();

    // The base class has already built the controller on Berlin time. It was given this same clock
    // object, so moving the clock now reaches it too.
    HomeOnChangeDays() {
        clock->setZoneId(change.zone);
        clock->setNow(QDateTime(change.day, QTime(12, 0), change.timeZone()));
    }
    QString at(const QDate& day, const QTime& time) const {
        return day.toString(Qt::ISODate) + ' ' + time.toString("HH:mm:ss");
    }
};

TEST_P(HomeOnChangeDays, theSelectedDayListsEverythingFromItsMidnightTextToTheNext) {
    // The rows touch both ends of the day: its first midnight belongs to it, the next one does
    // not. The list runs from newest to oldest.
    insert({{.id = "before", .date = at(change.day.addDays(-1), QTime(23, 59, 59))},
            {.id = "midnight", .date = at(change.day, QTime(0, 0))},
            {.id = "asked", .date = at(change.day, change.asked)},
            {.id = "late", .date = at(change.day, QTime(23, 59, 59))},
            {.id = "next", .date = at(change.day.addDays(1), QTime(0, 0))}});
    // As the calendar hands a picked day over.
    const QDateTime picked = wallclock::at(change.day, QTime(0, 0), change.timeZone());
    ASSERT_TRUE(picked.isValid());
    run(home().list().daySelected(picked, picked));
    EXPECT_EQ(listedIds(), QStringList({"late", "asked", "midnight"}));
    EXPECT_TRUE(home().list().isSelectedDay(change.day));
}

TEST_P(HomeOnChangeDays, overdueIsADayBeforeTodayAllDayLong) {
    // 23:00 yesterday is well under 24 hours before noon, so the day decides, not the time passed.
    insert({{.id = "yesterday",
             .date = at(change.day.addDays(-1), QTime(23, 0)),
             .type = 1,
             .rule = "DAILY"}});
    run(home().list()._checkOverdueStatus());
    EXPECT_TRUE(home().list().hasOverdueTasks());
    EXPECT_TRUE(cardrules::isOverdue(entryOf("yesterday"), clock->now()));

    // Yesterday's row would keep the list overdue, so it has to go first.
    database.prepareFile({"DELETE FROM JOURNAL_ENTRIES"});
    insert({{.id = "today", .date = at(change.day, change.asked), .type = 1, .rule = "DAILY"}});
    run(home().list()._checkOverdueStatus());
    EXPECT_FALSE(home().list().hasOverdueTasks());
    EXPECT_FALSE(cardrules::isOverdue(entryOf("today"), clock->now()));
}

TEST_P(HomeOnChangeDays, theCalendarMarksTheDayOfEntriesAtSkippedTimes) {
    insert({{.id = "asked", .date = at(change.day, change.asked), .type = 1}});
    // The calendar on the month of the change.
    const homecalendar::GridDays grid = homecalendar::gridOfMonth(change.day);
    // The range is set before the load, which reads the days on show.
    run(home().list().showMarksOfDays(grid.first, grid.last));
    run(home().list()._loadDatesWithNotes());
    EXPECT_EQ(home().list().datesWithEntries().value(change.day.toString(Qt::ISODate)),
              QSet<int>({1}));
}

INSTANTIATE_TEST_SUITE_P(Zones, HomeOnChangeDays, testing::ValuesIn(kClockChangeDays),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
