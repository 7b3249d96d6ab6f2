/*
 * Checks both directions of a reminder editor: choices made through its methods become the row
 * that is stored, and a stored record becomes the values its controls start from. One table runs
 * edits on a new editor and compares storedPrompt() with a whole expected row; a second passes
 * records to forEdit() and compares values(). The single tests follow how one control alters
 * another, where the order of the calls decides the result.
 */
#include "reminders/prompt_editor.h"

#include <gtest/gtest.h>

#include <functional>

namespace reminders {
// Failures name the row, not its bytes.
void PrintTo(const StoredPrompt& r, std::ostream* out) {
    *out << r.recurrenceRule.toStdString() << " " << r.targetYear << "-" << r.targetMonth
               << "-" << r.targetDay << " [" << r.weekdays.toStdString() << "] shift "
               << r.shiftToFriday.toStdString() << " calendar " << r.showOnCalendar.toStdString()
               << " " << r.hour << ":" << r.minute << " '" << r.title.toStdString() << "' '"
               << r.body.toStdString() << "'";
}
} // namespace reminders

using reminders::PromptEditor;
using reminders::StoredPrompt;

namespace {

const QDate kDay(2026, 3, 5);

// Fills in what an editor made by forNew() stores once its title is "Rent": an empty body and
// 9:00. Cases spell out only the rule and its columns. The calendar default "0" fits the daily,
// weekday and weekly kinds; the others pass "1".
StoredPrompt row(QString rule, int year, int month, int day, QString weekdays,
                 QString shift = "0", QString calendar = "0") {
    StoredPrompt stored;
    stored.title = "Rent";
    stored.body = "";
    stored.hour = 9;
    stored.minute = 0;
    stored.recurrenceRule = std::move(rule);
    stored.targetYear = year;
    stored.targetMonth = month;
    stored.targetDay = day;
    stored.weekdays = std::move(weekdays);
    stored.shiftToFriday = std::move(shift);
    stored.showOnCalendar = std::move(calendar);
    return stored;
}


// Builds the record an edit starts from. January 2025 and 7:30 differ from kDay and from the 9:00
// default, so a test can tell a value taken from the record from a fallback. The day may be null
// to reach the fallbacks.
ReminderRecord stored(QString rule, std::optional<int> day, QList<int> weekdays) {
    ReminderRecord record;
    record.id = "42";
    record.title = "Rent";
    record.body = "Pay";
    record.hour = 7;
    record.minute = 30;
    record.rule = std::move(rule);
    record.year = 2025;
    record.month = 1;
    record.day = day;
    record.weekdays = std::move(weekdays);
    record.shiftToFriday = false;
    record.showOnCalendar = true;
    return record;
}

struct SavingCase {
    // Becomes part of the GoogleTest name, so it must be unique within the table and free of
    // spaces and punctuation.
    const char* name;
    std::function<void(PromptEditor&)> edit;
    StoredPrompt expected;
};

class SavingTable : public testing::TestWithParam<SavingCase> {};

// Compares the whole row, so a case also fails when an edit disturbs a column it should leave
// alone.
TEST_P(SavingTable, storesTheRowOfItsLabel) {
    PromptEditor editor = PromptEditor::forNew(kDay);
    editor.setTitle("Rent");
    GetParam().edit(editor);
    EXPECT_EQ(editor.storedPrompt(), GetParam().expected);
}

// The day column depends on the rule. For MONTHLY_NTH it is the occurrence, 1 for the first and 5
// for the last, and the weekday column holds the weekday. For MONTHLY the weekday column holds the
// dates in the order tapped, with 0 for the last day, and the day column repeats the first of
// them: 15 then 31 gives "15,0" and day 15. Without dates the day is 1. Daily, weekday and weekly
// rows put 1 in both month and day.
INSTANTIATE_TEST_SUITE_P(
    PromptEditor, SavingTable,
    testing::Values(
        SavingCase{"onceWithAllDefaults", [](PromptEditor&) {},
                   row("ONCE", 2026, 3, 5, "", "0", "1")},
        SavingCase{"daily", [](PromptEditor& e) { e.chooseRepeat("Daily"); },
                   row("DAILY", 2026, 1, 1, "")},
        SavingCase{"weekdays", [](PromptEditor& e) { e.chooseRepeat("Weekdays"); },
                   row("WEEKDAYS", 2026, 1, 1, "1,2,3,4,5")},
        SavingCase{"weeklyInTheOrderTapped",
                   [](PromptEditor& e) {
                       // Weekly starts with Monday alone. The taps build 1,5 and then 1,5,7 before
                       // Monday goes. Monday has to be tapped after another day, since a tap on
                       // the only selected day is ignored.
                       e.chooseRepeat("Weekly");
                       e.tapWeeklyChip(5);
                       e.tapWeeklyChip(7);
                       e.tapWeeklyChip(1); // Monday, the default, is taken away
                   },
                   row("WEEKLY", 2026, 1, 1, "5,7")},
        SavingCase{"monthlyFirstWeekday",
                   [](PromptEditor& e) {
                       e.chooseRepeat("Monthly");
                       // A date has to be chosen first, or the weekend rule below would be
                       // ignored.
                       e.tapMonthlyChip(10);
                       e.setWeekendRule(true);
                       // Choosing the weekday drops the 10th again. The row has shift "0" although
                       // the weekend rule was switched on, because the shift is not stored with an
                       // nth weekday.
                       e.chooseFirstWeekday(1);
                   },
                   row("MONTHLY_NTH", 2026, 1, 1, "1", "0", "1")},
        SavingCase{"monthlyLastWeekday",
                   [](PromptEditor& e) {
                       e.chooseRepeat("Monthly");
                       e.chooseLastWeekday(6);
                   },
                   row("MONTHLY_NTH", 2026, 1, 5, "6", "0", "1")},
        SavingCase{"monthlyExactDatesInTheOrderTapped",
                   [](PromptEditor& e) {
                       e.chooseRepeat("Monthly");
                       e.tapMonthlyChip(15);
                       // Chip 31 stands for the last day, so it is stored as 0.
                       e.tapMonthlyChip(31);
                   },
                   row("MONTHLY", 2026, 1, 15, "15,0", "0", "1")},
        SavingCase{"monthlyWithTheWeekendRule",
                   [](PromptEditor& e) {
                       e.chooseRepeat("Monthly");
                       // Tapped first, so the day column becomes 0, which is a real choice here
                       // and not a missing day.
                       e.tapLastDay();
                       e.tapFirstDay();
                       e.setWeekendRule(true);
                   },
                   row("MONTHLY", 2026, 1, 0, "0,1", "1", "1")},
        SavingCase{"monthlyWithoutDates", [](PromptEditor& e) { e.chooseRepeat("Monthly"); },
                   row("MONTHLY", 2026, 1, 1, "", "0", "1")},
        SavingCase{"yearlyIsNotCheckedAgainstTheMonth",
                   [](PromptEditor& e) {
                       e.chooseRepeat("Yearly");
                       // Month and day are chosen apart, and the pair is stored as it stands: 31
                       // February is neither clamped nor refused.
                       e.chooseYearlyMonth(2);
                       e.tapYearlyChip(31);
                   },
                   row("YEARLY", 2026, 2, 31, "", "0", "1")},
        SavingCase{"yearlyDefaultsToTheDate", [](PromptEditor& e) { e.chooseRepeat("Yearly"); },
                   row("YEARLY", 2026, 3, 5, "", "0", "1")},
        SavingCase{"timeDateAndTrimmedTexts",
                   [](PromptEditor& e) {
                       e.setTitle("  Rent \t");
                       e.setMessage("\n Pay the landlord\nby noon ");
                       // The row has no column for seconds, so the 30 is dropped.
                       e.setTimeOfDay(QTime(18, 45, 30));
                       e.setDate(QDate(2027, 12, 31));
                   },
                   [] {
                       StoredPrompt r = row("ONCE", 2027, 12, 31, "", "0", "1");
                       r.body = "Pay the landlord\nby noon";
                       r.hour = 18;
                       r.minute = 45;
                       return r;
                   }()},
        SavingCase{"calendarFlagSwitchedOnByHand",
                   [](PromptEditor& e) {
                       e.chooseRepeat("Daily");
                       // Must follow chooseRepeat(), which resets the flag to the kind's default,
                       // here off. In the other order the row would have calendar "0".
                       e.setShowOnCalendar(true);
                   },
                   row("DAILY", 2026, 1, 1, "", "0", "1")}),
    [](const testing::TestParamInfo<SavingCase>& info) { return info.param.name; });

TEST(PromptEditor, aNewReminderStartsFromTheDefaults) {
    const PromptEditor editor = PromptEditor::forNew(kDay);
    const reminders::PromptValues& v = editor.values();
    EXPECT_FALSE(editor.isEditing());
    EXPECT_EQ(v.title, "");
    EXPECT_EQ(v.message, "");
    EXPECT_EQ(v.timeOfDay, QTime(9, 0));
    EXPECT_EQ(v.date, kDay);
    EXPECT_EQ(v.repeatLabel, "Once");
    EXPECT_TRUE(v.exactDates.isEmpty());
    // 0 means that no weekday is chosen; the weekdays themselves count from 1 for Monday.
    EXPECT_EQ(v.firstWeekday, 0);
    EXPECT_EQ(v.lastWeekday, 0);
    EXPECT_EQ(v.yearlyDay, 5);
    EXPECT_EQ(v.yearlyMonth, 3);
    EXPECT_FALSE(v.weekendRule);
    EXPECT_EQ(v.weeklyDays, QList<int>{1});
    EXPECT_TRUE(v.showOnCalendar);
}

TEST(PromptEditor, blankTitlesAreRefusedAndPaddedOnesTrimmed) {
    PromptEditor editor = PromptEditor::forNew(kDay);
    // A null string counts as blank too, as do tabs and line breaks, not just spaces.
    for (const QString& blank : {QString(), QString("   "), QString("\t\n ")}) {
        editor.setTitle(blank);
        EXPECT_FALSE(editor.hasTitle()) << blank.toStdString();
    }
    editor.setTitle("  Rent  ");
    EXPECT_TRUE(editor.hasTitle());
    EXPECT_EQ(editor.storedPrompt().title, "Rent");
}

TEST(PromptEditor, changingTheRepeatKindResetsTheCalendarFlag) {
    PromptEditor editor = PromptEditor::forNew(kDay);
    const std::pair<const char*, bool> steps[] = {{"Daily", false},   {"Once", true},
                                                  {"Weekdays", false}, {"Monthly", true},
                                                  {"Weekly", false},  {"Yearly", true}};
    for (const auto& [label, flag] : steps) {
        // Sets the opposite value first, so the check passes only if chooseRepeat() writes the
        // flag itself.
        editor.setShowOnCalendar(!flag);
        editor.chooseRepeat(label);
        EXPECT_EQ(editor.values().repeatLabel, label);
        EXPECT_EQ(editor.values().showOnCalendar, flag) << label;
    }
}

TEST(PromptEditor, theLastWeeklyDayStaysSelected) {
    PromptEditor editor = PromptEditor::forNew(kDay);
    editor.chooseRepeat("Weekly");
    editor.tapWeeklyChip(1);
    EXPECT_TRUE(editor.weeklyChipSelected(1)) << "Monday alone stays";
    // With a second day selected, Monday can go. The list runs {1}, {1, 3}, {3}, and the final tap
    // on 3 is ignored in its turn.
    editor.tapWeeklyChip(3);
    editor.tapWeeklyChip(1);
    EXPECT_FALSE(editor.weeklyChipSelected(1));
    EXPECT_EQ(editor.values().weeklyDays, QList<int>{3});
    editor.tapWeeklyChip(3);
    EXPECT_EQ(editor.values().weeklyDays, QList<int>{3});
}

TEST(PromptEditor, chip31AndLastDayStandForBoth31AndTheLastDay) {
    // The list holds 31 and not 0, yet both the chip and the Last Day button show it. The record's
    // day 1 does not select First Day, since a filled list wins over the day.
    PromptEditor editor = PromptEditor::forEdit(stored("MONTHLY", 1, {31, 15}), kDay);
    EXPECT_TRUE(editor.monthlyChipSelected(31));
    EXPECT_TRUE(editor.lastDaySelected());
    EXPECT_FALSE(editor.firstDaySelected());
    editor.tapMonthlyChip(31);
    EXPECT_EQ(editor.values().exactDates, QList<int>{15});
    EXPECT_FALSE(editor.lastDaySelected());
    // From here the last day is held as 0. It is appended after 15, and chip 31 still shows it as
    // selected.
    editor.tapLastDay();
    EXPECT_EQ(editor.values().exactDates, QList<int>({15, 0}));
    EXPECT_TRUE(editor.monthlyChipSelected(31));
    editor.tapLastDay();
    editor.tapFirstDay();
    EXPECT_EQ(editor.values().exactDates, QList<int>({15, 1}));
    EXPECT_TRUE(editor.monthlyChipSelected(1));
    editor.tapMonthlyChip(15);
    EXPECT_EQ(editor.values().exactDates, QList<int>{1});
}

TEST(PromptEditor, aWeekdayChoiceAndTheExactDatesExcludeEachOther) {
    PromptEditor editor = PromptEditor::forNew(kDay);
    editor.chooseRepeat("Monthly");
    editor.tapMonthlyChip(3);
    // Exact dates and the weekday of an nth rule are stored in the same column, so choosing one
    // has to clear the other.
    editor.chooseFirstWeekday(1);
    EXPECT_TRUE(editor.values().exactDates.isEmpty());
    EXPECT_EQ(editor.values().firstWeekday, 1);

    editor.chooseLastWeekday(5);
    EXPECT_EQ(editor.values().firstWeekday, 0);
    EXPECT_EQ(editor.values().lastWeekday, 5);

    editor.chooseFirstWeekday(0); // "None" clears only its own selector
    EXPECT_EQ(editor.values().lastWeekday, 5);

    editor.tapMonthlyChip(20);
    EXPECT_EQ(editor.values().lastWeekday, 0);
    EXPECT_EQ(editor.values().exactDates, QList<int>{20});

    editor.chooseFirstWeekday(2);
    editor.tapFirstDay();
    EXPECT_EQ(editor.values().firstWeekday, 0) << "the First Day button clears it too";
}

TEST(PromptEditor, theWeekendRuleChangesOnlyWhileDatesAreChosen) {
    PromptEditor editor = PromptEditor::forNew(kDay);
    editor.chooseRepeat("Monthly");
    EXPECT_FALSE(editor.weekendRuleEditable());
    editor.setWeekendRule(true);
    EXPECT_FALSE(editor.values().weekendRule);
    editor.tapMonthlyChip(31);
    editor.setWeekendRule(true);
    EXPECT_TRUE(editor.values().weekendRule);
    // The second tap on 31 removes the only date. The rule keeps the value it had, true, and the
    // call below cannot switch it off.
    editor.tapMonthlyChip(31);
    editor.setWeekendRule(false);
    EXPECT_TRUE(editor.values().weekendRule) << "locked again once the dates are empty";
}

// Pairs a stored record with the control values expected from it. All of them are compared in each
// case, so the controls of the other kinds must sit at their defaults: no dates, 0 in both
// selectors and Monday alone in weeklyDays.
struct DecodingCase {
    const char* name;
    ReminderRecord record;
    QString label;
    QList<int> exactDates;
    int firstWeekday;
    int lastWeekday;
    QList<int> weeklyDays;
    bool weekendRule;
};

class RuleDecoding : public testing::TestWithParam<DecodingCase> {};

TEST_P(RuleDecoding, setsTheLabelAndTheKindsControls) {
    const DecodingCase& c = GetParam();
    // Takes a copy and not a reference, because the editor is a temporary destroyed at the end of
    // this statement.
    const reminders::PromptValues v = PromptEditor::forEdit(c.record, kDay).values();
    EXPECT_EQ(v.repeatLabel, c.label);
    EXPECT_EQ(v.exactDates, c.exactDates);
    EXPECT_EQ(v.firstWeekday, c.firstWeekday);
    EXPECT_EQ(v.lastWeekday, c.lastWeekday);
    EXPECT_EQ(v.weeklyDays, c.weeklyDays);
    EXPECT_EQ(v.weekendRule, c.weekendRule);
}

ReminderRecord shifted(ReminderRecord record) {
    record.shiftToFriday = true;
    return record;
}

// Makes the list absent, where stored() with {} only makes it empty, and leaves the single weekday
// 4 for decoding to use.
ReminderRecord withoutWeekdays(ReminderRecord record) {
    record.weekdays.reset();
    record.weekday = 4;
    return record;
}

// Rule names match in upper or lower case, as "monthly_nth" and "Weekly" show. An nth day of 1 or
// 5 fills one selector and 3 fills neither; with neither day nor weekday the rule reads as the
// first Monday. For MONTHLY a filled list wins over the day: {15, 0} with day 9 gives {15, 0},
// while an empty list with day 9 gives {9}.
INSTANTIATE_TEST_SUITE_P(
    PromptEditor, RuleDecoding,
    testing::Values(
        DecodingCase{"firstWeekday", stored("MONTHLY_NTH", 1, {3}), "Monthly", {}, 3, 0, {1},
                     false},
        DecodingCase{"lastWeekday", stored("monthly_nth", 5, {6}), "Monthly", {}, 0, 6, {1},
                     false},
        DecodingCase{"thirdWeekdayShowsNeither", stored("MONTHLY_NTH", 3, {2}), "Monthly", {}, 0,
                     0, {1}, false},
        DecodingCase{"nthWithoutDayIsTheFirst", stored("MONTHLY_NTH", std::nullopt, {}),
                     "Monthly", {}, 1, 0, {1}, false},
        DecodingCase{"monthlyList", shifted(stored("MONTHLY", 9, {15, 0})), "Monthly", {15, 0},
                     0, 0, {1}, true},
        DecodingCase{"monthlyFromTheDay", stored("MONTHLY", 9, {}), "Monthly", {9}, 0, 0, {1},
                     false},
        DecodingCase{"weeklyKeepsItsDays", stored("Weekly", 1, {7, 3}), "Weekly", {}, 0, 0,
                     {7, 3}, false},
        DecodingCase{"weeklyFromTheSingleWeekday", withoutWeekdays(stored("WEEKLY", 1, {})),
                     "Weekly", {}, 0, 0, {4}, false},
        DecodingCase{"weekdaysOfADailyRuleAreNone", stored("DAILY", 1, {}), "Daily", {}, 0, 0,
                     {1}, false},
        DecodingCase{"weekdaysKind", stored("WEEKDAYS", 1, {1, 2, 3, 4, 5}), "Weekdays", {}, 0, 0,
                     {1, 2, 3, 4, 5}, false},
        DecodingCase{"unknownRuleReadsAsOnce", stored("FORTNIGHTLY", 1, {}), "Once", {}, 0, 0,
                     {1}, false},
        DecodingCase{"emptyRuleReadsAsOnce", stored("", 1, {}), "Once", {}, 0, 0, {1}, false}),
    [](const testing::TestParamInfo<DecodingCase>& info) { return info.param.name; });

TEST(PromptEditor, anEditedReminderStartsFromItsOwnValues) {
    ReminderRecord record = stored("YEARLY", 29, {});
    record.month = 2;
    record.year = 2028;
    record.body.reset();
    // With no stored flag the kind's default applies, on for Yearly and off for Daily further
    // down. A stored flag wins, so Daily with true shows true.
    record.showOnCalendar.reset();
    const PromptEditor editor = PromptEditor::forEdit(record, kDay);
    const reminders::PromptValues& v = editor.values();
    EXPECT_TRUE(editor.isEditing());
    EXPECT_EQ(v.title, "Rent");
    EXPECT_EQ(v.message, "");
    EXPECT_EQ(v.timeOfDay, QTime(7, 30));
    EXPECT_EQ(v.date, QDate(2028, 2, 29));
    EXPECT_EQ(v.yearlyDay, 29);
    EXPECT_EQ(v.yearlyMonth, 2);
    EXPECT_TRUE(v.showOnCalendar) << "yearly reminders show on the calendar by default";

    record.rule = "DAILY";
    EXPECT_FALSE(PromptEditor::forEdit(record, kDay).values().showOnCalendar);
    record.showOnCalendar = true;
    EXPECT_TRUE(PromptEditor::forEdit(record, kDay).values().showOnCalendar);
}

TEST(PromptEditor, theDateOfAnEditedReminderFallsBackWhenIncomplete) {
    ReminderRecord record = stored("ONCE", 31, {});
    record.month = 4; // 31 April: the month's last day
    EXPECT_EQ(PromptEditor::forEdit(record, kDay).values().date, QDate(2025, 4, 30));
    // A missing month and day each read as 1, so the year alone is enough for a date.
    record.month.reset();
    record.day.reset();
    EXPECT_EQ(PromptEditor::forEdit(record, kDay).values().date, QDate(2025, 1, 1));
    // Without a year, the day passed to forEdit() is used.
    record.year.reset();
    EXPECT_EQ(PromptEditor::forEdit(record, kDay).values().date, kDay);
}

// An nth weekday that the dialog's two selectors cannot show is kept until a monthly control is
// touched, and its wording is shown meanwhile.
TEST(PromptEditor, anUnshownNthWeekdayIsKeptUntilAMonthlyControlIsTouched) {
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    for (const int n : {2, 3, 4}) {
        const PromptEditor untouched = PromptEditor::forEdit(stored("MONTHLY_NTH", n, {2}), kDay);
        StoredPrompt kept = row("MONTHLY_NTH", 2025, 1, n, "2", "0", "1");
        kept.body = "Pay";
        kept.hour = 7;
        kept.minute = 30;
        EXPECT_EQ(untouched.storedPrompt(), kept);
        ASSERT_TRUE(untouched.keptRuleSubtitle(english).has_value());
    }
    PromptEditor editor = PromptEditor::forEdit(stored("MONTHLY_NTH", 3, {2}), kDay);
    editor.setTimeOfDay(QTime(8, 15));
    editor.setTitle("Team meeting");
    // Leaving Monthly and coming back is not a touch, so the 3rd Tuesday is still kept.
    editor.chooseRepeat("Weekly");
    editor.chooseRepeat("Monthly");
    EXPECT_EQ(editor.keptRuleSubtitle(english), QString("Every 3rd Tuesday at 08:15"));
    EXPECT_EQ(editor.storedPrompt().recurrenceRule, "MONTHLY_NTH");
    EXPECT_EQ(editor.storedPrompt().targetDay, 3);
    EXPECT_EQ(editor.storedPrompt().hour, 8);
    editor.chooseRepeat("Weekly");
    EXPECT_EQ(editor.storedPrompt().recurrenceRule, "WEEKLY") << "only the monthly choice keeps it";

    // Each entry is one way to let go of the kept rule. Choosing None counts as well, although
    // both selectors already show none.
    const std::pair<const char*, std::function<void(PromptEditor&)>> touches[] = {
        {"date chip", [](PromptEditor& e) { e.tapMonthlyChip(12); }},
        {"First Day", [](PromptEditor& e) { e.tapFirstDay(); }},
        {"Last Day", [](PromptEditor& e) { e.tapLastDay(); }},
        {"1st Weekday None", [](PromptEditor& e) { e.chooseFirstWeekday(0); }},
        {"Last Weekday None", [](PromptEditor& e) { e.chooseLastWeekday(0); }},
    };
    for (const auto& [name, touch] : touches) {
        PromptEditor touched = PromptEditor::forEdit(stored("MONTHLY_NTH", 3, {2}), kDay);
        touch(touched);
        EXPECT_FALSE(touched.keptRuleSubtitle().has_value()) << name;
        EXPECT_EQ(touched.storedPrompt().recurrenceRule, "MONTHLY") << name;
    }
    PromptEditor none = PromptEditor::forEdit(stored("MONTHLY_NTH", 3, {2}), kDay);
    // The old 3 and weekday 2 must both go. Left in a MONTHLY row, the 2 would read as the 2nd of
    // the month.
    none.chooseFirstWeekday(0);
    EXPECT_EQ(none.storedPrompt().targetDay, 1) << "the table's monthly row: the 1st";
    EXPECT_EQ(none.storedPrompt().weekdays, "");

    // The rules the selectors can show are not held back.
    for (const int n : {1, 5})
        EXPECT_FALSE(PromptEditor::forEdit(stored("MONTHLY_NTH", n, {2}), kDay)
                         .keptRuleSubtitle()
                         .has_value());
}

TEST(PromptEditor, dateAndTimeLines) {
    EXPECT_EQ(reminders::onceDateText(QDate(2026, 3, 5)), "Date: 5 Mar 2026");
    EXPECT_EQ(reminders::onceDateText(QDate(2025, 12, 25)), "Date: 25 Dec 2025");
    // The time takes its form from the locale passed in, while the date lines above take no
    // locale.
    EXPECT_EQ(reminders::timeOfDayText(QTime(9, 5), QLocale(QLocale::English, QLocale::UnitedStates)),
              "Time: 9:05 AM");
}

} // namespace
