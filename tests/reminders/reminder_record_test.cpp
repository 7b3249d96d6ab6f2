/*
 * Pins down how a row of text columns, keyed by name, becomes a ReminderRecord. A good row is read
 * as it stands, while bad or missing values are replaced field by field, so one unreadable column
 * does not cost the rest of the reminder. The tests start from the same good row and change their
 * own copy.
 */
#include "reminders/reminder_record.h"

#include <gtest/gtest.h>

namespace {

QHash<QString, QString> storedRow() {
    return {{"REMINDERID", "1741600000000000"},
            {"TITLE", "Rent"},
            {"BODY", ""},
            {"HOUR", "9"},
            {"MINUTE", "5"},
            {"RECURRENCE_RULE", "monthly"},
            {"TARGET_YEAR", "2025"},
            {"TARGET_MONTH", "1"},
            {"TARGET_DAY", "31"},
            {"WEEKDAYS", "31,15"},
            {"SHIFT_TO_FRIDAY", "1"},
            {"SHOW_ON_CALENDAR", "0"},
            {"IS_ACTIVE", "1"},
            {"SYNC_FLAGS", "100000000000000"}};
}

TEST(ReminderFromRow, readsEveryColumnOfAWellFormedRow) {
    const ReminderRecord record = reminderFromRow(storedRow());
    EXPECT_EQ(record.id, "1741600000000000");
    EXPECT_EQ(record.title, "Rent");
    EXPECT_EQ(record.body, "");
    EXPECT_EQ(record.hour, 9);
    EXPECT_EQ(record.minute, 5);
    EXPECT_EQ(record.rule, "monthly"); // kept as stored
    EXPECT_EQ(record.year, 2025);
    EXPECT_EQ(record.day, 31);
    EXPECT_EQ(record.weekdays, QList<int>({31, 15}));
    EXPECT_EQ(record.shiftToFriday, true);
    EXPECT_EQ(record.showOnCalendar, false);
    EXPECT_TRUE(record.isActive);
    EXPECT_EQ(record.syncFlags, "100000000000000");
}

TEST(ReminderFromRow, unparsableValuesTakeTheirFallbacks) {
    QHash<QString, QString> row = storedRow();
    row["HOUR"] = "nine";
    row["MINUTE"] = "";
    row["RECURRENCE_RULE"] = "";
    row["TARGET_YEAR"] = "";
    row["TARGET_MONTH"] = "x";
    // Four items stay four: x and the empty one each turn into 1, giving 1, 1, 1, 3.
    row["WEEKDAYS"] = "1,x,,3";
    // The fallbacks differ by flag: an unreadable SHIFT_TO_FRIDAY is off, while SHOW_ON_CALENDAR
    // and IS_ACTIVE are on.
    row["SHIFT_TO_FRIDAY"] = "yes";
    row["SHOW_ON_CALENDAR"] = "maybe";
    row["IS_ACTIVE"] = "";
    row.remove("SYNC_FLAGS");

    const ReminderRecord record = reminderFromRow(row);
    EXPECT_EQ(record.hour, 0);
    EXPECT_EQ(record.minute, 0);
    EXPECT_EQ(record.rule, "");
    EXPECT_EQ(record.year, std::nullopt);
    EXPECT_EQ(record.month, std::nullopt);
    EXPECT_EQ(record.weekdays, QList<int>({1, 1, 1, 3}));
    EXPECT_EQ(record.shiftToFriday, false);
    EXPECT_EQ(record.showOnCalendar, true);
    EXPECT_TRUE(record.isActive);
    EXPECT_EQ(record.syncFlags, "000000000000000");
}

TEST(ReminderFromRow, anEmptyWeekdayColumnIsAnEmptyList) {
    QHash<QString, QString> row = storedRow();
    // An empty column has no items at all, whereas an empty item between commas counts as 1.
    row["WEEKDAYS"] = "";
    row["IS_ACTIVE"] = "0";
    const ReminderRecord record = reminderFromRow(row);
    // This must be an ASSERT: the next line dereferences the optional, which is undefined when it
    // holds no value.
    ASSERT_TRUE(record.weekdays.has_value());
    EXPECT_TRUE(record.weekdays->isEmpty());
    EXPECT_FALSE(record.isActive);
}

} // namespace
