/*
 * Pins down how a reminder's rule becomes matching dates, a next moment, a place in the list and
 * an English subtitle. Small builders make the records, and tables of cases feed them to
 * _matchesDate, _getNextOccurrence and _formatRuleSubtitle. Two list tests compare the sorted
 * result with a stable sort of the moments and then with a written-out order of ids. Weekdays run
 * from 1 for Monday to 7 for Sunday.
 */
#include "month_days.h"
#include "reminders/reminder_rules.h"
#include "support/settable_clock.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace reminders;

namespace {

// Assigns the list even when it is empty, which differs from leaving it unset: WEEKLY with an
// empty list matches no day, while a record whose list was never assigned falls back to its single
// weekday.
ReminderRecord withRule(const QString& rule, QList<int> weekdays = {}) {
    ReminderRecord record;
    record.rule = rule;
    record.weekdays = std::move(weekdays);
    return record;
}

// For a monthly rule the weekdays field carries days of the month, with 0 for the last day. With
// an empty list the rule uses record.day instead.
ReminderRecord monthly(QList<int> days, bool shift) {
    ReminderRecord record = withRule("MONTHLY", std::move(days));
    record.shiftToFriday = shift;
    return record;
}

// The position travels in record.day and the weekday as a one-entry list. Position 5 means the
// last such weekday even in a month with only four: nth(5, 6) in October 2025 gives Saturday the
// 25th, which is the fourth. Position 6 matches nothing.
ReminderRecord nth(int n, int weekday) {
    ReminderRecord record = withRule("MONTHLY_NTH", {weekday});
    record.day = n;
    return record;
}

// The date is not checked here, so cases can ask for 30 February or month 13 and expect a rule
// that never fires.
ReminderRecord yearly(int month, int day) {
    ReminderRecord record = withRule("YEARLY");
    record.month = month;
    record.day = day;
    return record;
}

// The year is optional because a ONCE record without one must match no day, even when month and
// day agree.
ReminderRecord once(std::optional<int> year, int month, int day) {
    ReminderRecord record = withRule("ONCE");
    record.year = year;
    record.month = month;
    record.day = day;
    return record;
}

struct MonthCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    ReminderRecord record;
    int year;
    int month;
    // In ascending order, because the whole list is compared: a missing day fails the case just as
    // an extra one does.
    QList<int> days;
};

class MatchesDate : public testing::TestWithParam<MonthCase> {};

TEST_P(MatchesDate, matchesExactlyTheseDaysOfTheMonth) {
    const MonthCase& c = GetParam();
    EXPECT_EQ(
        daysWhere(c.year, c.month, [&](const QDate& day) { return _matchesDate(c.record, day); }),
        c.days);
}

// Leaves the weekdays list unset on purpose, so that the single weekday, Friday here, decides.
ReminderRecord weekdayFallback() {
    ReminderRecord record;
    record.rule = "WEEKLY";
    record.weekday = 5;
    return record;
}

// Leaves the rule unset, which is read as ONCE. An empty rule text is a different case and matches
// nothing.
ReminderRecord withoutRule() {
    ReminderRecord record;
    record.year = 2026;
    record.month = 5;
    record.day = 4;
    return record;
}

// With the shift, a day is limited to the month's length and then moved back to Friday if it falls
// on a weekend: 31 in April 2025 becomes Wednesday the 30th, and Saturday 31 May becomes the 30th.
// A shift that leaves the month gives no match in it: 1 March 2025 is a Saturday, so March stays
// empty. Day 0 is exempt and keeps Saturday 31 May. Without the shift, 31 matches nothing in
// April.
INSTANTIATE_TEST_SUITE_P(
    Rules, MatchesDate,
    testing::Values(
        MonthCase{"dailyEveryDay", withRule("DAILY"), 2025, 2, allDaysOf(2025, 2)},
        MonthCase{"weeklyListedWeekdays",
                  withRule("WEEKLY", {1, 3}),
                  2025,
                  10,
                  {1, 6, 8, 13, 15, 20, 22, 27, 29}},
        MonthCase{"weeklyLowerCase", withRule("weekly", {1}), 2025, 10, {6, 13, 20, 27}},
        MonthCase{"weeklyEmptyList", withRule("WEEKLY"), 2025, 10, {}},
        MonthCase{"weeklySingleWeekdayFallback", weekdayFallback(), 2025, 10, {3, 10, 17, 24, 31}},
        MonthCase{"weekdaysMondayToFriday",
                  withRule("WEEKDAYS", {1, 2, 3, 4, 5}),
                  2025,
                  3,
                  {3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 24, 25, 26, 27, 28, 31}},
        MonthCase{"nthLastSaturday", nth(5, 6), 2025, 10, {25}},
        MonthCase{"nthFirstSaturday", nth(1, 6), 2025, 10, {4}},
        MonthCase{"nthSecondMonday", nth(2, 1), 2025, 10, {13}},
        MonthCase{"nthOutOfRange", nth(6, 6), 2025, 10, {}},
        MonthCase{"monthly31NoShiftJanuary", monthly({31}, false), 2025, 1, {31}},
        MonthCase{"monthly31NoShiftApril", monthly({31}, false), 2025, 4, {}},
        MonthCase{"monthly31ShiftApril", monthly({31}, true), 2025, 4, {30}},
        MonthCase{"monthly31ShiftMaySaturday", monthly({31}, true), 2025, 5, {30}},
        MonthCase{"monthly1ShiftSaturdayFirst", monthly({1}, true), 2025, 3, {}},
        MonthCase{"monthly1ShiftSundayFirst", monthly({1}, true), 2025, 6, {}},
        MonthCase{"monthly1ShiftWednesdayFirst", monthly({1}, true), 2025, 1, {1}},
        MonthCase{"monthlyLastDayNeverShifted", monthly({0}, true), 2025, 5, {31}},
        MonthCase{"monthlyLastDayFebruary", monthly({0}, false), 2025, 2, {28}},
        MonthCase{"monthlyLastDayLeapFebruary", monthly({0}, false), 2024, 2, {29}},
        MonthCase{"monthly15ShiftSaturday", monthly({15}, true), 2025, 3, {14}},
        MonthCase{"monthly15ShiftSunday", monthly({15}, true), 2025, 6, {13}},
        MonthCase{"monthlySeveralDays", monthly({15, 1}, false), 2025, 2, {1, 15}},
        MonthCase{"monthlyDayFallback",
                  [] {
                      ReminderRecord r = monthly({}, false);
                      r.day = 20;
                      return r;
                  }(),
                  2025,
                  2,
                  {20}},
        MonthCase{"yearlyLeapDayInLeapYear", yearly(2, 29), 2024, 2, {29}},
        MonthCase{"yearlyLeapDayOtherYear", yearly(2, 29), 2025, 2, {}},
        MonthCase{"yearlyOtherMonth", yearly(3, 5), 2025, 4, {}},
        MonthCase{"onceOnItsDate", once(2026, 5, 4), 2026, 5, {4}},
        MonthCase{"onceOtherYear", once(2026, 5, 4), 2025, 5, {}},
        MonthCase{"onceWithoutYear", once(std::nullopt, 5, 4), 2026, 5, {}},
        MonthCase{"absentRuleIsOnce", withoutRule(), 2026, 5, {4}},
        MonthCase{"emptyRule", withRule(""), 2025, 5, {}},
        MonthCase{"unknownRule", withRule("FORTNIGHTLY", {1}), 2025, 5, {}}),
    [](const testing::TestParamInfo<MonthCase>& info) { return std::string(info.param.name); });

struct NextCase {
    const char* name;
    ReminderRecord record;
    // The case's current time; the search starts from this day, and a moment equal to it counts as
    // passed.
    QDateTime now;
    QDateTime expected;
};

class NextOccurrence : public testing::TestWithParam<NextCase> {};

TEST_P(NextOccurrence, isTheFirstMomentAfterNow) {
    const NextCase& c = GetParam();
    // The clock is fixed to the case's time and zone, so the result does not depend on when or
    // where the test runs.
    SettableClock clock(c.now, "Europe/Berlin");
    const QDateTime next = _getNextOccurrence(c.record, clock);
    EXPECT_EQ(next, c.expected) << next.toString(Qt::ISODate).toStdString();
}

// Works on its own copy and returns it, so it can wrap any of the builders. Hours and minutes are
// not checked, which lets a case use hour 25.
ReminderRecord at(ReminderRecord record, int hour, int minute) {
    record.hour = hour;
    record.minute = minute;
    return record;
}

// The zone is named rather than taken from the machine, so each date gets Berlin's own offset,
// winter or summer. Seconds are there for a time just past the minute, such as 8:00:30.
QDateTime berlin(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone("Europe/Berlin"));
}

// The search covers 730 days counting today: 29 February 2028 is 729 days after 2 March 2026 and
// is found, but 730 days after 1 March 2026 and is not. When nothing is found the result is 1
// January 2100. A ONCE record gives its own moment even if that is past, or 1 January 1900 when it
// has no date. The spring change keeps the hour on the clock, so from 10:00 on the 29th to 9:00 on
// the 30th only 22 hours pass.
INSTANTIATE_TEST_SUITE_P(
    Rules, NextOccurrence,
    testing::Values(NextCase{"dailyJustAfterItsTimeGivesTomorrow", at(withRule("DAILY"), 8, 0),
                             berlin(2025, 3, 10, 8, 0, 30), berlin(2025, 3, 11, 8, 0)},
                    NextCase{"dailyBeforeItsTimeGivesToday", at(withRule("DAILY"), 8, 0),
                             berlin(2025, 3, 10, 7, 59), berlin(2025, 3, 10, 8, 0)},
                    NextCase{"dailyExactlyAtItsTimeGivesTomorrow", at(withRule("DAILY"), 8, 0),
                             berlin(2025, 3, 10, 8, 0), berlin(2025, 3, 11, 8, 0)},
                    NextCase{"dailyAcrossTheSpringChangeKeepsTheWallClock",
                             at(withRule("DAILY"), 9, 0), berlin(2025, 3, 29, 10, 0),
                             berlin(2025, 3, 30, 9, 0)},
                    NextCase{"weeklyEmptyListNeverFires", at(withRule("WEEKLY"), 9, 0),
                             berlin(2025, 3, 10, 7, 0), berlin(2100, 1, 1, 0, 0)},
                    NextCase{"emptyRuleNeverFires", at(withRule(""), 9, 0),
                             berlin(2025, 3, 10, 7, 0), berlin(2100, 1, 1, 0, 0)},
                    NextCase{"onceInThePastStaysPast", at(once(2024, 6, 1), 9, 30),
                             berlin(2025, 3, 10, 7, 0), berlin(2024, 6, 1, 9, 30)},
                    NextCase{"onceWithoutDateIs1900", at(withRule("ONCE"), 9, 30),
                             berlin(2025, 3, 10, 7, 0), berlin(1900, 1, 1, 9, 30)},
                    NextCase{"lastFridaySkipsTheMomentJustPassed", at(nth(5, 5), 9, 0),
                             berlin(2025, 10, 31, 10, 0), berlin(2025, 11, 28, 9, 0)},
                    NextCase{"monthlyShiftedIntoThePreviousMonth", at(monthly({1}, true), 9, 0),
                             berlin(2025, 2, 2, 9, 0), berlin(2025, 4, 1, 9, 0)},
                    NextCase{"leapDayBeyondTheSearchWindow", at(yearly(2, 29), 9, 0),
                             berlin(2025, 3, 1, 9, 0), berlin(2100, 1, 1, 0, 0)},
                    NextCase{"leapDayWithinTheSearchWindow", at(yearly(2, 29), 9, 0),
                             berlin(2027, 3, 1, 9, 0), berlin(2028, 2, 29, 9, 0)},
                    NextCase{"yearlyLaterTodayGivesToday", at(yearly(3, 10), 9, 0),
                             berlin(2025, 3, 10, 8, 0), berlin(2025, 3, 10, 9, 0)},
                    NextCase{"yearlyJustPassedGivesNextYear", at(yearly(3, 10), 9, 0),
                             berlin(2025, 3, 10, 9, 0), berlin(2026, 3, 10, 9, 0)},
                    NextCase{"leapDayOnTheLastDayOfTheSearch", at(yearly(2, 29), 9, 0),
                             berlin(2026, 3, 2, 8, 0), berlin(2028, 2, 29, 9, 0)},
                    NextCase{"leapDayOneDayPastTheSearch", at(yearly(2, 29), 9, 0),
                             berlin(2026, 3, 1, 8, 0), berlin(2100, 1, 1, 0, 0)},
                    NextCase{"yearlyOnADateThatDoesNotExistNeverFires", at(yearly(2, 30), 9, 0),
                             berlin(2025, 3, 10, 7, 0), berlin(2100, 1, 1, 0, 0)},
                    NextCase{"yearlyInAMonthThatDoesNotExistNeverFires", at(yearly(13, 1), 9, 0),
                             berlin(2025, 3, 10, 7, 0), berlin(2100, 1, 1, 0, 0)}),
    [](const testing::TestParamInfo<NextCase>& info) { return std::string(info.param.name); });

// The screen's sort orders as comparing the moments themselves would, and keeps the read order
// among equal ones: the same instant in another zone, two far-future moments, invalid moments
// (a once-off date that does not exist) and a record without one.
TEST(SortByNextOccurrence, ordersAsTheMomentsCompareAndKeepsTheOrderOfEqualOnes) {
    // The same instant as entry 1 but with another offset. A sort that compared clock readings
    // would put 8:00 UTC before 8:59 in Berlin and fail.
    const QDateTime utcTwin = berlin(2025, 3, 11, 9, 0).toUTC();
    const std::optional<QDateTime> moments[] = {
        berlin(2100, 1, 1, 0, 0),
        berlin(2025, 3, 11, 9, 0),
        QDateTime(),
        utcTwin,
        berlin(2024, 1, 1, 9, 0),
        berlin(2100, 1, 1, 0, 0),
        std::nullopt,
        berlin(2025, 3, 11, 8, 59),
        QDateTime(),
        berlin(1900, 1, 1, 0, 0),
    };
    QList<ReminderRecord> records;
    for (const std::optional<QDateTime>& moment : moments) {
        ReminderRecord record;
        // The id is the position in read order, so the sorted ids show at once whether equal
        // moments kept their order.
        record.id = QString::number(records.size());
        record.nextOccurrence = moment;
        records.append(record);
    }
    QList<ReminderRecord> expected = records;
    // The reference must be a stable sort; a plain one could swap equal moments and make the
    // comparison meaningless.
    std::stable_sort(
        expected.begin(), expected.end(), [](const ReminderRecord& a, const ReminderRecord& b) {
            // A missing moment is compared as an invalid one, so both kinds are equal to each
            // other and come before every valid moment.
            return a.nextOccurrence.value_or(QDateTime()) < b.nextOccurrence.value_or(QDateTime());
        });
    sortByNextOccurrence(records);
    QStringList sortedIds;
    QStringList expectedIds;
    for (qsizetype i = 0; i < records.size(); ++i) {
        sortedIds.append(records[i].id);
        expectedIds.append(expected[i].id);
    }
    EXPECT_EQ(sortedIds, expectedIds);
    // Entries 2, 6 and 8 have no valid moment and lead in read order. Then come 1900, 2024 and
    // 8:59, the twins 1 and 3, and last the two moments in 2100.
    EXPECT_EQ(sortedIds, QStringList({"2", "6", "8", "9", "4", "7", "1", "3", "0", "5"}));
}

// The screen's list: each record gets the moment nextOccurrenceFrom gives it alone (asked here of
// the zone itself, not of the list's table of offsets), in the order a stable sort of those
// moments gives: equal moments in the read order, a date that does not exist first, the far
// future last, a time the spring change skips moved past it.
TEST(PlaceByNextOccurrence, givesEachRecordItsOwnMomentInTheOrderOfTheMoments) {
    const QTimeZone zone("Europe/Berlin");
    // A Saturday, the day before the spring change and an hour after most of the alarm times. The
    // daily 9:00 records therefore move to the 30th, and the one at 2:30 falls into the hour that
    // is skipped.
    const QDateTime now = berlin(2025, 3, 29, 10, 0);
    // Several records tie on purpose: 0 and 4 on 30 March at 9:00, 12 and 13 on Monday 31 March at
    // 9:00, and 1, 5, 8 and 10 on the far-future moment. Record 5 lands there because hour 25
    // never comes.
    const QList<ReminderRecord> read = {
        at(withRule("DAILY"), 9, 0),
        at(withRule("WEEKLY"), 9, 0),
        at(once(2025, 4, 31), 9, 0),
        at(withRule("DAILY"), 2, 30),
        at(withRule("DAILY"), 9, 0),
        at(withRule("DAILY"), 25, 0),
        at(once(2024, 6, 1), 9, 30),
        at(nth(5, 5), 9, 0),
        at(withRule(""), 9, 0),
        at(monthly({1}, true), 9, 0),
        at(yearly(2, 29), 9, 0),
        at(withRule("ONCE"), 9, 30),
        at(withRule("WEEKDAYS", {1, 2, 3, 4, 5}), 9, 0),
        at(once(2025, 3, 31), 9, 0),
    };
    QList<ReminderRecord> records;
    // Taken by value because the source list is const and the id is set on the copy.
    for (ReminderRecord record : read) {
        record.id = QString::number(records.size());
        records.append(record);
    }
    QList<ReminderRecord> expected = records;
    for (ReminderRecord& record : expected)
        record.nextOccurrence = nextOccurrenceFrom(record, now, zone);
    std::stable_sort(
        expected.begin(), expected.end(), [](const ReminderRecord& a, const ReminderRecord& b) {
            // Dereferencing is fine here because the loop above has given every record a moment,
            // though it may be an invalid one.
            return *a.nextOccurrence < *b.nextOccurrence;
        });

    placeByNextOccurrence(records, now, occurrenceClock(now, zone));

    // Stops the test on a different size, since the loop reads both lists by the same index.
    ASSERT_EQ(records.size(), expected.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(expected[i].id.toStdString());
        EXPECT_EQ(records[i].id, expected[i].id);
        ASSERT_TRUE(records[i].nextOccurrence.has_value());
        const QDateTime& placed = *records[i].nextOccurrence;
        const QDateTime& alone = *expected[i].nextOccurrence;
        EXPECT_EQ(placed.isValid(), alone.isValid());
        // Two invalid moments have no instant or offset worth comparing, so agreeing that they are
        // invalid is enough.
        if (!alone.isValid())
            continue;
        EXPECT_EQ(placed, alone);
        // Equality of moments looks at the instant alone. The offset and zone are checked as well,
        // so a moment given in UTC would not pass.
        EXPECT_EQ(placed.offsetFromUtc(), alone.offsetFromUtc());
        EXPECT_EQ(placed.timeZone(), zone);
    }
    // Spelled out, so that both paths drifting together would still be caught.
    QStringList ids;
    for (const ReminderRecord& record : records)
        ids.append(record.id);
    EXPECT_EQ(ids, QStringList({"2", "11", "6", "3", "0", "4", "12", "13", "9", "7", "1", "5",
                                "8", "10"}));
    // Index 3 is the place after sorting, which record 3 happens to hold as well. Its 2:30 does
    // not exist on 30 March and becomes 3:30.
    EXPECT_EQ(*records[3].nextOccurrence, berlin(2025, 3, 30, 3, 30));
}

struct WordingCase {
    const char* name;
    ReminderRecord record;
    QString expected;
};

class RuleSubtitle : public testing::TestWithParam<WordingCase> {};

TEST_P(RuleSubtitle, readsAsExpectedInUsEnglish) {
    const WordingCase& c = GetParam();
    // The locale is passed in, so the AM and PM wording does not change with the machine's
    // settings.
    EXPECT_EQ(_formatRuleSubtitle(c.record, QLocale(QLocale::English, QLocale::UnitedStates)),
              c.expected);
}

ReminderRecord nineAm(ReminderRecord record) {
    return at(std::move(record), 9, 0);
}

// Weekdays are listed with Sunday first, so {3, 1, 7} reads Sun, Mon, Wed, and day 0 leads the
// monthly list as Last Day. WEEKLY goes by the number of entries: seven read as Everyday, even
// with a repeated one. Rule names are compared exactly here, so "weekly" gives the time alone
// although _matchesDate accepts it. A ONCE month of 0 reads as January.
INSTANTIATE_TEST_SUITE_P(
    Rules, RuleSubtitle,
    testing::Values(
        WordingCase{"minutesPadded", at(withRule("DAILY"), 9, 5), "Every day at 9:05 AM"},
        WordingCase{"afternoon", at(withRule("DAILY"), 21, 30), "Every day at 9:30 PM"},
        WordingCase{"onceDate", nineAm(once(2026, 3, 5)), "Once on 5 Mar 2026 at 9:00 AM"},
        WordingCase{"onceMonthBelowOne", nineAm(once(2026, 0, 5)), "Once on 5 Jan 2026 at 9:00 AM"},
        WordingCase{"absentRuleReadsAsOnce", nineAm(withoutRule()),
                    "Once on 4 May 2026 at 9:00 AM"},
        WordingCase{"weekdaysWhateverTheList", nineAm(withRule("WEEKDAYS", {2})),
                    "Weekdays (Mon-Fri) at 9:00 AM"},
        WordingCase{"weeklySevenEntries", nineAm(withRule("WEEKLY", {1, 1, 2, 3, 4, 5, 6})),
                    "Everyday at 9:00 AM"},
        WordingCase{"weeklySundayFirst", nineAm(withRule("WEEKLY", {7, 1})),
                    "Every Sun, Mon at 9:00 AM"},
        WordingCase{"weeklySorted", nineAm(withRule("WEEKLY", {3, 1, 7})),
                    "Every Sun, Mon, Wed at 9:00 AM"},
        WordingCase{"weeklyLowerCaseIsTimeAlone", nineAm(withRule("weekly", {1})), "9:00 AM"},
        WordingCase{"monthlySortedWithLastDay", nineAm(monthly({15, 1, 0}, false)),
                    "On the Last Day, 1st, 15th at 9:00 AM"},
        WordingCase{"monthlyShift", nineAm(monthly({31}, true)),
                    "On the 31st (or Friday) at 9:00 AM"},
        WordingCase{"nthLast", nineAm(nth(5, 5)), "Every Last Friday at 9:00 AM"},
        WordingCase{"nthSecond", nineAm(nth(2, 1)), "Every 2nd Monday at 9:00 AM"},
        WordingCase{"nthEmptyListIsMonday", nineAm([] {
                        ReminderRecord r = nth(3, 1);
                        // Emptied after nth has filled it, so that the Monday in the text comes
                        // from the fallback and not from the list.
                        r.weekdays = QList<int>{};
                        return r;
                    }()),
                    "Every 3rd Monday at 9:00 AM"},
        WordingCase{"yearly", nineAm(yearly(3, 5)), "Every March 5 at 9:00 AM"},
        WordingCase{"emptyRuleIsTimeAlone", nineAm(withRule("")), "9:00 AM"}),
    [](const testing::TestParamInfo<WordingCase>& info) { return std::string(info.param.name); });

TEST(Ordinal, suffixesFollowEnglishUsage) {
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22 and 23 follow their
    // last digit. 0 is the marker for the last day.
    const std::vector<std::pair<int, QString>> cases = {
        {0, "Last Day"}, {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},
        {12, "12th"},    {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {31, "31st"}};
    for (const auto& [n, expected] : cases)
        EXPECT_EQ(_getOrdinal(n), expected) << n;
}

} // namespace
