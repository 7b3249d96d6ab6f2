// The reminders screen's list: what it loads, in which order, what the calendar tints and what
// the narrowing to a day or to one reminder shows.
#include "prompt_settings_fixture.h"

namespace {

using PromptList = PromptSettingsTest;

// NULL flags count as not cluttered but an empty text counts as cluttered, so "emptyFlags" is held
// back with the flagged row while "nullFlags" is listed. The filter applies to the calendar as
// well: 20 March is tinted once the flagged reminder is let in. The deleted row appears in neither
// state.
TEST_F(PromptList, clutteredRemindersStayOutOfListAndCalendarUntilTheEyeIsPressed) {
    // Only the cluttered one may mark a day.
    insert({{.id = "plain", .title = "A plain", .showOnCalendar = "0"},
            {.id = "nullFlags",
             .title = "B null flags",
             .showOnCalendar = "0",
             .syncFlags = std::nullopt},
            {.id = "emptyFlags",
             .title = "C empty flags",
             .showOnCalendar = "0",
             .syncFlags = QString()},
            {.id = "cluttered",
             .title = "D cluttered",
             .rule = "ONCE",
             .year = "2025",
             .month = "3",
             .day = "20",
             .syncFlags = "100000000000000"},
            {.id = "deleted", .title = "E deleted", .deleted = 1}});
    openAndSettle();
    EXPECT_FALSE(screen().isLoading());
    EXPECT_EQ(listedIds(), QStringList({"plain", "nullFlags"}));
    EXPECT_FALSE(screen().isMarkedDay(QDate(2025, 3, 20)));
    EXPECT_EQ(screen().clutterFilterTip(), "Show Cluttered Reminders");

    screen().toggleShowCluttered();
    settle();
    EXPECT_EQ(listedIds(), QStringList({"plain", "nullFlags", "emptyFlags", "cluttered"}));
    EXPECT_TRUE(screen().isMarkedDay(QDate(2025, 3, 20)));
    EXPECT_EQ(screen().clutterFilterTip(), "Hide Cluttered Reminders");
}

// The moment decides first and the title breaks ties, so "Aardvark" comes near the end. A ONCE
// reminder already past keeps its own date and leads the list; rules without an occurrence get 1
// January 2100 and go last. Among the four that fire on the 11th at 9:00, the empty title precedes
// the one starting with spaces, which precedes the letters.
TEST_F(PromptList, sortsByNextOccurrenceKeepingTitleOrderForEqualMoments) {
    // Monday 10 March 2025, 12:00: every "DAILY" at 9:00 next fires on the 11th at 9:00.
    insert(
        {{.id = "beta", .title = "Beta"},
         {.id = "alpha", .title = "Alpha"},
         {.id = "padded", .title = "  padded "},
         {.id = "blank", .title = ""},
         {.id = "never", .title = "Aardvark", .rule = "WEEKLY", .weekdays = ""},
         {.id = "noRule", .title = "Mid", .rule = ""},
         {.id = "past", .title = "Zed", .rule = "ONCE", .year = "2024", .month = "1", .day = "1"},
         {.id = "soon",
          .title = "Soon",
          .rule = "ONCE",
          .hour = "13",
          .year = "2025",
          .month = "3",
          .day = "10"}});
    openAndSettle();

    EXPECT_EQ(listedIds(),
              QStringList({"past", "soon", "blank", "padded", "alpha", "beta", "never", "noRule"}));
    const QList<ReminderRecord>& list = screen().reminders();
    EXPECT_EQ(list[0].nextOccurrence, berlinAt(2024, 1, 1, 9, 0));
    EXPECT_EQ(list[2].nextOccurrence, berlinAt(2025, 3, 11, 9, 0));
    EXPECT_EQ(list[6].nextOccurrence, berlinAt(2100, 1, 1));
    EXPECT_EQ(list[7].nextOccurrence, berlinAt(2100, 1, 1));
    // Titles are shown as stored: blanks are neither trimmed nor replaced.
    EXPECT_EQ(list[2].title, "");
    EXPECT_EQ(list[3].title, "  padded ");
}

// Narrowing to a day ignores both the switch and the calendar setting, while the tint needs both:
// on the 20th the active reminder tints the day and its inactive twin is listed beside it. "daily"
// is due at 23:00 today, so it sorts first, and being off the calendar it shows that a listed
// reminder alone gives no tint.
TEST_F(PromptList, selectedDayListsEveryMatchingReminderWhileOnlyActiveCalendarOnesTint) {
    insert(
        {{.id = "active", .title = "A", .rule = "ONCE", .year = "2025", .month = "3", .day = "20"},
         {.id = "inactive",
          .title = "B",
          .rule = "ONCE",
          .year = "2025",
          .month = "3",
          .day = "20",
          .isActive = "0"},
         {.id = "offCalendar",
          .title = "C",
          .rule = "ONCE",
          .year = "2025",
          .month = "3",
          .day = "21",
          .showOnCalendar = "0"},
         {.id = "inactiveOnly",
          .title = "D",
          .rule = "ONCE",
          .year = "2025",
          .month = "3",
          .day = "23",
          .isActive = "0"},
         {.id = "daily", .title = "E", .hour = "23", .showOnCalendar = "0"}});
    openAndSettle();

    struct Case {
        QDate day;
        bool tinted;
        QStringList visible;
    };
    const Case cases[] = {
        {QDate(2025, 3, 20), true, {"daily", "active", "inactive"}},
        {QDate(2025, 3, 21), false, {"daily", "offCalendar"}},
        {QDate(2025, 3, 23), false, {"daily", "inactiveOnly"}},
        {QDate(2025, 3, 24), false, {"daily"}},
    };
    for (const Case& c : cases) {
        // Clears the day of the previous case, so each one starts from the full list.
        screen().showAll();
        screen().daySelected(c.day);
        EXPECT_EQ(screen().isMarkedDay(c.day), c.tinted) << c.day.toString().toStdString();
        EXPECT_EQ(visibleIds(), c.visible) << c.day.toString().toStdString();
    }
    EXPECT_EQ(screen().headerText(), "Reminders for 24 Mar 2025");
}

// A second tap on the same day clears the selection but leaves the calendar focused there. The
// empty text follows the narrowing and not the row count, which is why it can be checked while
// reminders are listed.
TEST_F(PromptList, tappingTheSelectedDayAgainReturnsToTheFullList) {
    insert(
        {{.id = "once", .title = "A", .rule = "ONCE", .year = "2025", .month = "4", .day = "2"},
         {.id = "other", .title = "B", .rule = "ONCE", .year = "2025", .month = "4", .day = "3"}});
    openAndSettle();
    EXPECT_EQ(screen().headerText(), std::nullopt);
    EXPECT_EQ(screen().emptyText(), "No reminders set.");

    screen().daySelected(QDate(2025, 4, 2));
    EXPECT_EQ(visibleIds(), QStringList({"once"}));
    EXPECT_EQ(screen().focusedDay(), QDate(2025, 4, 2));
    EXPECT_EQ(screen().emptyText(), "No reminders for this date.");

    screen().daySelected(QDate(2025, 4, 2));
    EXPECT_EQ(screen().selectedDay(), std::nullopt);
    EXPECT_EQ(visibleIds(), QStringList({"once", "other"}));
    EXPECT_EQ(screen().focusedDay(), QDate(2025, 4, 2));
    EXPECT_EQ(screen().headerText(), std::nullopt);
}

// Tapping a day ends the isolation: 12 March drops the isolated id and lists both daily reminders.
// An id that matches no row leaves the view empty until showAll clears the narrowing, which needs
// no new load because the full list is already in memory.
TEST_F(PromptList, isolatedViewShowsOneReminderUntilADayIsTappedOrShowAllPressed) {
    insert({{.id = "one", .title = "A"}, {.id = "two", .title = "B"}});
    makeScreen({QDate(2025, 6, 1), QStringLiteral("two")});
    openAndSettle();
    // An isolated reminder opens the calendar on today, whatever day came with it.
    EXPECT_EQ(screen().focusedDay(), QDate(2025, 3, 10));
    EXPECT_EQ(visibleIds(), QStringList({"two"}));
    EXPECT_EQ(screen().headerText(), "Isolated Reminder View");

    screen().daySelected(QDate(2025, 3, 12));
    EXPECT_EQ(screen().isolatedId(), std::nullopt);
    EXPECT_EQ(visibleIds(), QStringList({"one", "two"}));
    EXPECT_EQ(screen().headerText(), "Reminders for 12 Mar 2025");

    makeScreen({QDate(2025, 6, 1), QStringLiteral("gone")});
    openAndSettle();
    EXPECT_TRUE(visibleIds().isEmpty());
    EXPECT_EQ(screen().emptyText(), "No reminders for this date.");
    screen().showAll();
    EXPECT_EQ(visibleIds(), QStringList({"one", "two"}));
}

// The day offered for a new reminder is the tapped day, otherwise the screen's initial date,
// otherwise today by the clock. This holds from construction on, so the screen is not opened here.
TEST_F(PromptList, screenOpensOnItsInitialDateAndNewRemindersStartOnTheNarrowestDay) {
    makeScreen({QDate(2025, 6, 1), std::nullopt});
    EXPECT_EQ(screen().focusedDay(), QDate(2025, 6, 1));
    EXPECT_EQ(screen().dialogInitialDay(), QDate(2025, 6, 1));
    screen().daySelected(QDate(2025, 6, 7));
    EXPECT_EQ(screen().dialogInitialDay(), QDate(2025, 6, 7));

    makeScreen();
    EXPECT_EQ(screen().focusedDay(), QDate(2025, 3, 10));
    EXPECT_EQ(screen().dialogInitialDay(), QDate(2025, 3, 10));
}

// Two loads started with different filter settings must leave the list matching the last press.
// The hold keeps the first from being answered before the second is sent. The second half goes
// from show to hide, so the result cannot come from the longer list merely winning.
TEST_F(PromptList, theLoadThatFinishesLastSetsTheList) {
    insert({{.id = "plain", .title = "A"}, {.id = "cluttered", .title = "B", .syncFlags = "1"}});
    // The opening load and the eye's load run side by side.
    holdDatabase();
    screen().open();
    screen().toggleShowCluttered();
    settle();
    EXPECT_EQ(listedIds(), QStringList({"plain", "cluttered"}));

    screen().toggleShowCluttered();
    run(screen()._loadPromptsFromDatabase());
    holdDatabase();
    screen().toggleShowCluttered();
    EXPECT_TRUE(screen().isLoading());
    screen().toggleShowCluttered();
    settle();
    EXPECT_FALSE(screen().showCluttered());
    EXPECT_EQ(listedIds(), QStringList({"plain"}));
    EXPECT_FALSE(screen().isLoading());
}

// Renaming the table makes the next load fail while the database stays open. The error must not
// empty the list, and the loading flag has to drop even though no rows came.
TEST_F(PromptList, failedLoadPrintsItsLineAndKeepsThePreviousList) {
    insert({{.id = "kept", .title = "A"}});
    openAndSettle();
    run(database.query().execSql("ALTER TABLE USER_REMINDERS RENAME TO GONE_REMINDERS"));
    run(screen()._loadPromptsFromDatabase());
    EXPECT_EQ(listedIds(), QStringList({"kept"}));
    EXPECT_FALSE(screen().isLoading());
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_TRUE(console.lines().last().startsWith("Error loading from DB: "))
        << console.lines().last().toStdString();
    EXPECT_TRUE(console.lines().last().contains("USER_REMINDERS"));
}

// The hold makes close come before the rows. A closed screen takes in nothing from a late answer,
// so even the loading flag stays as opening left it.
TEST_F(PromptList, closedScreenDropsALateLoad) {
    insert({{.id = "late", .title = "A"}});
    holdDatabase();
    screen().open();
    screen().close();
    settle();
    EXPECT_TRUE(listedIds().isEmpty());
    EXPECT_TRUE(screen().isLoading());
}

} // namespace
