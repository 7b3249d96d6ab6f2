/*
 * Checks which stored values keep a reminder from being armed. outOfRangeValue gives the offending
 * column with its value, or nothing when the record is fine, and canArmAsStored turns that into a
 * yes or no with a console line for the refusal.
 */
#include "reminders/stored_values.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

namespace {

// Takes the numbers as they are, so a case can break one field and leave the rest valid.
ReminderRecord onceAt(int year, int month, int day, int hour, int minute) {
    ReminderRecord r;
    r.id = QStringLiteral("1718000000000000");
    r.title = QStringLiteral("Dentist");
    r.rule = QStringLiteral("ONCE");
    r.year = year;
    r.month = month;
    r.day = day;
    r.hour = hour;
    r.minute = minute;
    return r;
}

TEST(StoredReminderValues, outOfRangeValuesAreNamedByColumn) {
    // The same impossible date as in the april31 case. Only the rule differs, which shows that
    // WEEKLY does not look at it.
    ReminderRecord weeklyOn31 = onceAt(2025, 4, 31, 9, 0);
    weeklyOn31.rule = QStringLiteral("WEEKLY");
    ReminderRecord lowerCaseOnce = onceAt(2025, 4, 31, 9, 0);
    // The date check ignores the case of the rule's name, so this record is refused like its
    // upper-case twin.
    lowerCaseOnce.rule = QStringLiteral("once");
    const struct {
        const char* name;
        ReminderRecord record;
        // Column name and value as one text, the value in quotes; no value means that everything
        // is in range.
        std::optional<QString> expected;
    } cases[] = {
        {"fine", onceAt(2025, 4, 30, 23, 59), std::nullopt},
        {"hour25", onceAt(2025, 4, 3, 25, 0), QStringLiteral("HOUR \"25\"")},
        {"negativeHour", onceAt(2025, 4, 3, -1, 0), QStringLiteral("HOUR \"-1\"")},
        {"minute60", onceAt(2025, 4, 3, 9, 60), QStringLiteral("MINUTE \"60\"")},
        {"april31", onceAt(2025, 4, 31, 9, 0), QStringLiteral("TARGET_DAY \"31\"")},
        {"february29InACommonYear", onceAt(2025, 2, 29, 9, 0), QStringLiteral("TARGET_DAY \"29\"")},
        {"month13", onceAt(2025, 13, 1, 9, 0), QStringLiteral("TARGET_MONTH \"13\"")},
        {"lowerCaseOnce", lowerCaseOnce, QStringLiteral("TARGET_DAY \"31\"")},
        // Other rules read the day by their own rules (a monthly 31st is clamped).
        {"weeklyIgnoresTheDate", weeklyOn31, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reminders::outOfRangeValue(c.record), c.expected) << c.name;
}

TEST(StoredReminderValues, anUnarmableReminderIsNamedInOneConsoleLine) {
    // Has to exist before the calls, so that it catches what they print.
    ConsoleCapture console;
    EXPECT_TRUE(reminders::canArmAsStored(onceAt(2025, 4, 30, 9, 0)));
    // A reminder that can be armed prints nothing, so the single line below belongs to the refused
    // one.
    EXPECT_TRUE(console.lines().isEmpty());
    EXPECT_FALSE(reminders::canArmAsStored(onceAt(2025, 4, 3, 25, 0)));
    EXPECT_EQ(console.lines(),
              QStringList({"⚠️ REMINDER NOT SCHEDULED: \"Dentist\" (1718000000000000) stores "
                           "HOUR \"25\", which is out of range."}));
}

} // namespace
