/*
 * Checks which days are marked for reminders in two places: the home calendar through
 * _hasReminderOnDate, and the reminders screen through isMarkedOnDay and markedDays. The table
 * cases build one record each with the small builders below, run the home rule over a whole month
 * with daysWhere and compare the full list of days, so an extra mark fails just as a missing one
 * does. The reminders screen is checked on a single Monday first, and then over a long run of days
 * where the bulk answer must equal the answer for each day alone.
 */
#include "month_days.h"
#include "reminders/reminder_rules.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace reminders;

namespace {

// The two switches that decide whether a record may mark a day at all. The defaults let it
// through, so a case names them only when it tests them. An empty onCalendar means that no choice
// was stored, which is a different case from a stored false.
struct Shown {
    bool active = true;
    std::optional<bool> onCalendar = true;
};

ReminderRecord reminder(const QString& rule, QList<int> weekdays, Shown shown = {}) {
    ReminderRecord record;
    record.rule = rule;
    record.weekdays = std::move(weekdays);
    record.isActive = shown.active;
    record.showOnCalendar = shown.onCalendar;
    return record;
}

// For a MONTHLY rule the weekdays field holds days of the month, not weekdays, and 0 means the
// last day: {0} marks 28 February 2025, 29 February 2024 and 30 April 2025.
ReminderRecord monthly(QList<int> days, bool shift) {
    ReminderRecord record = reminder("MONTHLY", std::move(days));
    record.shiftToFriday = shift;
    return record;
}

// The rule kinds that read year, month and day instead of the weekdays list, which stays empty
// here. A ONCE record without a year marks nothing on the home calendar.
ReminderRecord dated(const QString& rule, std::optional<int> year, int month, int day) {
    ReminderRecord record = reminder(rule, {});
    record.year = year;
    record.month = month;
    record.day = day;
    return record;
}

struct HomeCase {
    const char* name;
    ReminderRecord record;
    int year;
    int month;
    QList<int> days;
};

class HomeCalendarMarks : public testing::TestWithParam<HomeCase> {};

TEST_P(HomeCalendarMarks, markExactlyTheseDays) {
    const HomeCase& c = GetParam();
    const QList<ReminderRecord> list = {c.record};
    EXPECT_EQ(
        daysWhere(c.year, c.month, [&](const QDate& day) { return _hasReminderOnDate(day, list); }),
        c.days);
}

// With the shift on, a weekend day moves back to its Friday: 15 March 2025 is a Saturday and gives
// 14, 15 June 2025 is a Sunday and gives 13. Day 31 in April is dropped without the shift but
// becomes 30 with it. 1 February 2025 is a Saturday whose Friday is 31 January, yet neither month
// shows that mark: February stays empty and January has just its own 1st.
INSTANTIATE_TEST_SUITE_P(
    Home, HomeCalendarMarks,
    testing::Values(
        HomeCase{"dailyActiveShown", reminder("DAILY", {}), 2025, 2, allDaysOf(2025, 2)},
        HomeCase{"dailyInactive", reminder("DAILY", {}, {false, true}), 2025, 2, {}},
        HomeCase{"dailyNotShown", reminder("DAILY", {}, {true, false}), 2025, 2, {}},
        HomeCase{
            "dailyWithoutCalendarFlag", reminder("DAILY", {}, {true, std::nullopt}), 2025, 2, {}},
        HomeCase{"weekdaysNever", reminder("WEEKDAYS", {1, 2, 3, 4, 5}), 2025, 3, {}},
        HomeCase{"nthNever",
                 [] {
                     // The first Saturday of October 2025 is the 4th, so the record does have a
                     // day in the tested month. The empty result therefore comes from the kind of
                     // rule and not from a date that fails to match.
                     ReminderRecord r = reminder("MONTHLY_NTH", {6});
                     r.day = 1;
                     return r;
                 }(),
                 2025,
                 10,
                 {}},
        HomeCase{"weeklyLowerCase", reminder("weekly", {1}), 2025, 10, {6, 13, 20, 27}},
        HomeCase{"monthlyFirstAndFifteenth", monthly({1, 15}, false), 2025, 4, {1, 15}},
        HomeCase{"monthlyLastDayFebruary", monthly({0}, false), 2025, 2, {28}},
        HomeCase{"monthlyLastDayLeapFebruary", monthly({0}, false), 2024, 2, {29}},
        HomeCase{"monthlyLastDayApril", monthly({0}, false), 2025, 4, {30}},
        HomeCase{"monthly31NoShiftApril", monthly({31}, false), 2025, 4, {}},
        HomeCase{"monthly31ShiftApril", monthly({31}, true), 2025, 4, {30}},
        HomeCase{"monthly15ShiftSaturday", monthly({15}, true), 2025, 3, {14}},
        HomeCase{"monthly15ShiftSunday", monthly({15}, true), 2025, 6, {13}},
        HomeCase{"monthly1ShiftFebruary", monthly({1}, true), 2025, 2, {}},
        HomeCase{"monthly1ShiftJanuary", monthly({1}, true), 2025, 1, {1}},
        HomeCase{"yearlyLeapDayLeapYear", dated("YEARLY", 2020, 2, 29), 2024, 2, {29}},
        HomeCase{"yearlyLeapDayOtherYear", dated("YEARLY", 2020, 2, 29), 2025, 2, {}},
        HomeCase{"onceOnItsDay", dated("ONCE", 2026, 5, 4), 2026, 5, {4}},
        HomeCase{"onceWithoutYear", dated("ONCE", std::nullopt, 5, 4), 2026, 5, {}},
        HomeCase{"emptyRule", reminder("", {}), 2026, 5, {}}),
    [](const testing::TestParamInfo<HomeCase>& info) { return std::string(info.param.name); });

// The switched-off daily record comes first in the list, so the test also shows that a record
// which marks nothing does not stop the search before the monthly one is reached.
TEST(HomeCalendarMarks, anyReminderOfTheListMarksTheDay) {
    const QList<ReminderRecord> list = {reminder("DAILY", {}, {false, true}), monthly({15}, false)};
    EXPECT_TRUE(_hasReminderOnDate(QDate(2025, 4, 15), list));
    EXPECT_FALSE(_hasReminderOnDate(QDate(2025, 4, 16), list));
    EXPECT_FALSE(_hasReminderOnDate(QDate(2025, 4, 15), {}));
}

TEST(RemindersScreenMarks, withoutAStoredFlagOnlyTheSparseKindsAreShown) {
    // A Monday that is also the 6th, so WEEKLY {1} and MONTHLY {6} both fall on it. A false result
    // must then come from the flags and not from the date.
    const QDate monday(2025, 10, 6);
    const struct {
        ReminderRecord record;
        bool marked;
    } cases[] = {
        {reminder("WEEKLY", {1}, {true, std::nullopt}), false},
        {reminder("DAILY", {}, {true, std::nullopt}), false},
        {reminder("WEEKLY", {1}, {true, true}), true},
        {monthly({6}, false), true},
        {[] {
             ReminderRecord r = monthly({6}, false);
             // The monthly builder stores a true flag, so it has to be cleared to reach the
             // default. The same missing flag hides the weekly and daily records above but leaves
             // a monthly one shown.
             r.showOnCalendar.reset();
             return r;
         }(),
         true},
        {[] {
             ReminderRecord r = monthly({6}, false);
             r.isActive = false;
             return r;
         }(),
         false},
        // Unlike the home calendar, the reminders screen marks every weekday rule.
        {reminder("WEEKDAYS", {1, 2, 3, 4, 5}), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isMarkedOnDay(c.record, monday), c.marked) << c.record.rule->toStdString();
}

// The run of days the reminders screen tints at once must tint what the single-day rule tints,
// across month and year ends and a leap day, with shown, hidden and switched-off records mixed.
TEST(RemindersScreenMarks, aRunOfDaysTintsWhatEachDayTintsAlone) {
    ReminderRecord hidden = reminder("DAILY", {}, {true, false});
    ReminderRecord off = monthly({10}, false);
    off.isActive = false;
    // Without a stored flag a weekly rule is hidden, so its Tuesdays must stay untinted in both
    // ways of asking.
    ReminderRecord defaultFlag = reminder("WEEKLY", {2}, {true, std::nullopt});
    const QList<ReminderRecord> records = {
        monthly({0, 15}, true),
        reminder("WEEKLY", {3, 7}),
        dated("YEARLY", std::nullopt, 2, 29),
        dated("ONCE", 2025, 1, 2),
        dated("MONTHLY_NTH", std::nullopt, 0, 5),
        hidden,
        off,
        defaultFlag,
    };
    // 130 days from Wednesday 20 November 2024 reach 29 March 2025, which crosses the year end and
    // the ends of four months.
    const QDate first(2024, 11, 20);
    constexpr int kDays = 130;
    const QList<bool> marked = markedDays(records, first, kDays);
    ASSERT_EQ(marked.size(), kDays);
    int tinted = 0;
    for (int i = 0; i < kDays; ++i) {
        const QDate day = first.addDays(i);
        const bool alone =
            std::any_of(records.cbegin(), records.cend(),
                        [&](const ReminderRecord& r) { return isMarkedOnDay(r, day); });
        EXPECT_EQ(marked[i], alone) << day.toString(Qt::ISODate).toStdString();
        tinted += marked[i] ? 1 : 0;
    }
    // Both answers could agree by being false throughout, so the count is bounded as well. The
    // Wednesdays and Sundays of the weekly rule alone give 37 marks: two in each of 18 full weeks,
    // plus one Wednesday in the four days left over.
    EXPECT_GT(tinted, 30);
    EXPECT_LT(tinted, kDays); // the hidden daily reminder tints nothing
    // An invalid first day still gives one entry per day asked for, each unmarked, so a caller can
    // index the result by day without checking the date first.
    EXPECT_EQ(markedDays(records, QDate(), 3), QList<bool>({false, false, false}));
    EXPECT_TRUE(markedDays({}, first, 0).isEmpty());
}

} // namespace
