/*
 * Exercises the home list's loads against a test database and checks which entries, reminders,
 * calendar marks and overdue flag they leave behind. The tests write rows with insert() or
 * insertReminders(), run a list coroutine to its end with run(), then read the outcome through
 * listedIds() or the list's getters. Selected day, type filter and search mode stay in the list
 * between calls, so the order of calls within a test is part of what it checks. Several tests also
 * listen to the list's signals, which shows when a change becomes visible and not just that it
 * did.
 */
#include "home_fixture.h"
#include "reminders/notification_ids.h"

#include <QDir>

namespace {

// Rows given this flag text count as cluttered: the plain list leaves them out, while search and
// the calendar marks still take them in.
const QString kCluttered = QStringLiteral("100000000000000");

class HomeLoading : public HomeTest {};

// Notification ids are hashes of the reminder id text, so their order cannot be read off the test
// data. Expected ids are sorted here to match the order in which pendingIds() returns them. The
// list comes in by value, so the caller's copy keeps its order.
QList<qint64> sortedIds(QList<qint64> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The rows are inserted out of display order, and each one that should be missing differs from a
// listed one in a single respect: hidden, cluttered or of type 2.
TEST_F(HomeLoading, everyDayListsVisibleUnclutteredEntriesPinnedThenNewestThenLargerId) {
    insert({{.id = "old-pinned", .date = "2025-01-01 08:00:00", .pinned = 1},
            {.id = "newest", .date = "2025-03-09 10:00:00"},
            {.id = "10", .date = "2025-03-05 10:00:00"},
            {.id = "11", .date = "2025-03-05 10:00:00", .type = 1},
            {.id = "hidden", .date = "2025-03-08 10:00:00", .hidden = 1},
            {.id = "cluttered", .date = "2025-03-08 10:00:00", .syncFlags = kCluttered},
            {.id = "null-flags", .date = "2025-02-01 10:00:00", .syncFlags = std::nullopt},
            {.id = "other-type", .date = "2025-03-08 10:00:00", .type = 2}});
    run(home().list().clearFilterAndShowAll());
    // "old-pinned" leads although it is the oldest, because the pin outranks the date. "11" and
    // "10" share a timestamp, so the larger id goes first. A null flag column counts as
    // uncluttered.
    EXPECT_EQ(listedIds(), QStringList({"old-pinned", "newest", "11", "10", "null-flags"}));
    EXPECT_FALSE(home().list().isLoading());

    run(home().list()._updateFilterSelection("Tasks"));
    EXPECT_EQ(listedIds(), QStringList({"11"}));
    // Choosing a type replaces the earlier one and does not narrow it further, so the journal
    // notes come back in the same order as before.
    run(home().list()._updateFilterSelection("Journal"));
    EXPECT_EQ(listedIds(), QStringList({"old-pinned", "newest", "10", "null-flags"}));
}

// The range is half open: 00:00:00 of the selected day belongs to it, 00:00:00 of the following
// day does not. The four rows sit right at those two edges.
TEST_F(HomeLoading, selectedDayListsFromItsMidnightUpToTheNext) {
    insert({{.id = "before", .date = "2025-03-09 23:59:59"},
            {.id = "start", .date = "2025-03-10 00:00:00"},
            {.id = "late", .date = "2025-03-10 23:59:59"},
            {.id = "next", .date = "2025-03-11 00:00:00"}});
    // The first moment carries 15:30 on purpose. The range must still begin at midnight, otherwise
    // "start" would drop out of the list.
    run(home().list().daySelected(berlin(2025, 3, 10, 15, 30), berlin(2025, 3, 10)));
    EXPECT_EQ(listedIds(), QStringList({"late", "start"}));
    EXPECT_TRUE(home().list().isSelectedDay(QDate(2025, 3, 10)));
    EXPECT_FALSE(home().list().isSelectedDay(QDate(2025, 3, 11)));
}

TEST_F(HomeLoading, everyLoadAnnouncesItsNewListOnceAndOtherChangesDoNot) {
    insert({{.id = "a"}});
    int replaced = 0;
    // The check inside the handler matters as much as the count: when the signal arrives,
    // entries() must already hold the new list, so listeners can read it straight away.
    QObject::connect(&home().list(), &HomeList::entriesReplaced, [&] {
        ++replaced;
        EXPECT_TRUE(home().list().entries().isEmpty() || home().list().entries().first().id == "a");
    });
    // Opening the search only changes the mode and loads nothing, so no replacement is announced.
    home().list().startSearch();
    EXPECT_EQ(replaced, 0);
    run(home().list().daySelected(berlin(2025, 3, 10), berlin(2025, 3, 10)));
    EXPECT_EQ(replaced, 1);
    run(home().trail()._loadChildLinks(entryOf("a"))); // no links: an empty level
    EXPECT_EQ(replaced, 2);
    EXPECT_TRUE(home().list().entries().isEmpty());
}

// Clutter is toggled on and off again before the search, so the match on "old" shows that search
// reaches cluttered entries even while the plain list hides them.
TEST_F(HomeLoading, clutteredEntriesReturnWhenShownAndAreFoundBySearch) {
    insert({{.id = "plain", .content = "groceries"},
            {.id = "clutter", .content = "old groceries", .syncFlags = kCluttered}});
    run(home().list().clearFilterAndShowAll());
    EXPECT_EQ(listedIds(), QStringList({"plain"}));
    run(home().list().toggleCluttered());
    // Both rows take the same default date, so the tie goes to the larger id: "plain" sorts above
    // "clutter".
    EXPECT_EQ(listedIds(), QStringList({"plain", "clutter"}));
    run(home().list().toggleCluttered());
    home().list().startSearch();
    run(home().list().searchTextChanged("old"));
    EXPECT_EQ(listedIds(), QStringList({"clutter"}));
}

// The selected day is set aside during a text search, not forgotten. That is why "earlier", from 1
// February, shows up for "meeting" and disappears once the text is empty.
TEST_F(HomeLoading, searchWithTextIgnoresTheDayAndEmptyTextFallsBackToIt) {
    insert({{.id = "today", .content = "meeting notes", .date = "2025-03-10 09:00:00"},
            {.id = "earlier", .content = "meeting agenda", .date = "2025-02-01 09:00:00"},
            {.id = "other", .content = "lunch", .date = "2025-03-10 08:00:00"}});
    run(home().list().daySelected(berlin(2025, 3, 10), berlin(2025, 3, 10)));
    home().list().startSearch();
    run(home().list().searchTextChanged("meeting"));
    EXPECT_EQ(listedIds(), QStringList({"today", "earlier"}));
    // The search is still open at this point; the empty text alone brings back the list of 10
    // March, including "other", which never matched the text.
    run(home().list().searchTextChanged(""));
    EXPECT_EQ(listedIds(), QStringList({"today", "other"}));
}

TEST_F(HomeLoading, onlyDeepSearchListsHiddenEntries) {
    insert({{.id = "shown", .content = "report draft"},
            {.id = "done", .content = "report final", .hidden = 1}});
    home().list().startSearch();
    run(home().list().searchTextChanged("report"));
    EXPECT_EQ(listedIds(), QStringList({"shown"}));
    // Switching to deep search starts no load that the test waits for, so the same text is sent
    // again below to get the wider result.
    home().list().startDeepSearch();
    EXPECT_TRUE(home().list().isDeepSearch());
    run(home().list().searchTextChanged("report"));
    const QStringList deep = listedIds();
    // Compared as sets, because this test is about which entries are found and not about their
    // order.
    EXPECT_EQ(QSet<QString>(deep.begin(), deep.end()), QSet<QString>({"shown", "done"}));

    QStringList cleared;
    QObject::connect(&home().list(), &HomeList::searchFieldTextRequested,
                     [&](const QString& text) { cleared.append(text); });
    // Closing has to undo all of the search state at once: both modes, the stored text and the
    // text in the input field, which is cleared through one signal carrying an empty string. The
    // list then reloads without the hidden entry.
    run(home().list().closeSearch());
    EXPECT_FALSE(home().list().isSearching());
    EXPECT_FALSE(home().list().isDeepSearch());
    EXPECT_EQ(home().list().searchText(), "");
    EXPECT_EQ(cleared, QStringList({""}));
    EXPECT_EQ(listedIds(), QStringList({"shown"}));
}

// The text is matched against the content column as stored, so the JSON key "insert" finds the
// rich entry although a reader of that note never sees the word.
TEST_F(HomeLoading, searchMatchesTheStoredJsonOfRichText) {
    insert({{.id = "rich", .content = R"([{"insert":"Groceries\n"}])"},
            {.id = "plain", .content = "plain words"}});
    home().list().startSearch();
    run(home().list().searchTextChanged("insert"));
    EXPECT_EQ(listedIds(), QStringList({"rich"}));
    // Percent and underscore act as wildcards.
    run(home().list().searchTextChanged("pl_in%words"));
    // In "pl_in%words" the underscore stands for the "a" and the percent sign for the space, which
    // gives "plain words".
    EXPECT_EQ(listedIds(), QStringList({"plain"}));
}

TEST_F(HomeLoading, overdueMeansAVisibleRepeatingTaskDatedBeforeToday) {
    // The day boundary is midnight: 23:00 on 9 March is overdue, 00:00 on 10 March is not. The
    // rules "NONE" and the text "null" both mean that the task does not repeat, so even a date
    // nine days back leaves it not overdue.
    const struct {
        const char* name;
        EntryRow row;
        bool overdue;
    } cases[] = {
        {"repeatingYesterday",
         {.id = "t", .date = "2025-03-09 23:00:00", .type = 1, .rule = "DAILY"},
         true},
        {"hidden",
         {.id = "t", .date = "2025-03-09 23:00:00", .type = 1, .hidden = 1, .rule = "DAILY"},
         false},
        {"today", {.id = "t", .date = "2025-03-10 00:00:00", .type = 1, .rule = "DAILY"}, false},
        {"ruleNone", {.id = "t", .date = "2025-03-01 09:00:00", .type = 1, .rule = "NONE"}, false},
        {"ruleNullText",
         {.id = "t", .date = "2025-03-01 09:00:00", .type = 1, .rule = "null"},
         false},
        {"journalNote",
         {.id = "t", .date = "2025-03-01 09:00:00", .type = 0, .rule = "DAILY"},
         false},
        // An empty rule counts as repeating here, unlike on the card.
        {"emptyRule", {.id = "t", .date = "2025-03-01 09:00:00", .type = 1, .rule = ""}, true},
    };
    for (const auto& c : cases) {
        // All cases share the id "t" and the flag covers the whole table, so a row left from an
        // overdue case would spoil the ones after it.
        database.prepareFile({"DELETE FROM JOURNAL_ENTRIES"});
        insert({c.row});
        run(home().list()._checkOverdueStatus());
        EXPECT_EQ(home().list().hasOverdueTasks(), c.overdue) << c.name;
    }
}

// Four rows take different paths: "101" is listed and armed, "102" is inactive and only listed,
// "103" is deleted and neither, and "abc" holds unreadable values yet is listed and armed.
TEST_F(HomeLoading, remindersAreAllListedButOnlyActiveOnesArmed) {
    insertReminders(
        {{.id = "101",
          .title = "Dentist",
          .rule = "once",
          .hour = "9",
          .year = "2025",
          .month = "4",
          .day = "2",
          .weekdays = "1,x,3"},
         {.id = "102", .rule = "ONCE", .year = "2025", .month = "4", .day = "3", .isActive = "0"},
         {.id = "103", .rule = "ONCE", .year = "2025", .month = "4", .day = "4", .deleted = 1},
         {.id = "abc",
          .rule = "ONCE",
          .hour = "x",
          .year = "2025",
          .month = "4",
          .day = "5",
          .showOnCalendar = "x"}});
    run(home().list()._loadActivePrompts());
    settle();

    // An ASSERT, because the at() calls below need all three records to be there.
    ASSERT_EQ(home().list().reminders().size(), 3);
    const ReminderRecord& first = home().list().reminders().at(0);
    EXPECT_EQ(first.title, "Dentist");
    // The unreadable middle part of "1,x,3" is not dropped but read as 1, so the list keeps its
    // three places. The lower-case rule is also kept as stored, and it still arms the reminder.
    EXPECT_EQ(first.weekdays, QList<int>({1, 1, 3}));
    EXPECT_EQ(first.rule, "once");
    EXPECT_EQ(first.year, 2025);
    EXPECT_FALSE(home().list().reminders().at(1).isActive);
    // The text "x" falls back to a default per field: hour 0, and shown on the calendar.
    EXPECT_EQ(home().list().reminders().at(2).hour, 0);
    EXPECT_EQ(home().list().reminders().at(2).showOnCalendar, true);
    // Armed under the ids the reminders screen uses, whatever the id text; the inactive one is not.
    const qint64 dentist = reminders::notificationIdHash("101");
    const QList<qint64> armed = sortedIds({dentist, reminders::notificationIdHash("abc")});
    EXPECT_EQ(notifications->pendingIds(), armed);
    EXPECT_EQ(notifications->pendingMoment(dentist), berlin(2025, 4, 2, 9, 0));
    EXPECT_EQ(console.linesStartingWith("🔔 NATIVE ALARM REQUESTED").size(), 2);

    // A second refresh leaves one alarm per reminder.
    run(home().list()._loadActivePrompts());
    settle();
    EXPECT_EQ(notifications->pendingIds(), armed);
}

// Readable numbers outside their range are treated differently from unreadable text: no default
// steps in, the reminder is named on the console and gets no alarm. "203" proves that the bad rows
// before it do not stop the good one.
TEST_F(HomeLoading, remindersWithOutOfRangeStoredValuesAreNamedAndNotArmed) {
    insertReminders({{.id = "201",
                      .title = "Late",
                      .rule = "ONCE",
                      .hour = "25",
                      .year = "2025",
                      .month = "4",
                      .day = "2"},
                     {.id = "202",
                      .title = "April 31st",
                      .rule = "ONCE",
                      .year = "2025",
                      .month = "4",
                      .day = "31"},
                     {.id = "203",
                      .title = "Fine",
                      .rule = "ONCE",
                      .year = "2025",
                      .month = "4",
                      .day = "30"}});
    // Joining with || gives NULL as soon as one part is NULL, so the two columns that may be empty
    // go through IFNULL. ISDIRTY and UPDATEDAT are included to notice a row that was rewritten or
    // marked for upload.
    const QString rowsSql =
        QStringLiteral("SELECT HOUR || '|' || TARGET_DAY || '|' || IFNULL(ISDIRTY, '') || '|' || "
                       "IFNULL(UPDATEDAT, '') FROM USER_REMINDERS ORDER BY REMINDERID");
    const QStringList before = column(rowsSql);
    run(home().list()._loadActivePrompts());
    settle();

    EXPECT_EQ(notifications->pendingIds(), QList<qint64>({reminders::notificationIdHash("203")}));
    EXPECT_EQ(
        console.linesStartingWith("⚠️ REMINDER NOT SCHEDULED"),
        QStringList({"⚠️ REMINDER NOT SCHEDULED: \"Late\" (201) stores HOUR \"25\", which "
                     "is out of range.",
                     "⚠️ REMINDER NOT SCHEDULED: \"April 31st\" (202) stores TARGET_DAY "
                     "\"31\", which is out of range."}));
    // The rows stay as they came.
    EXPECT_EQ(column(rowsSql), before);
    // Makes sure the comparison above looked at the real values: the hour is still 25 and not a
    // corrected one.
    EXPECT_TRUE(before.first().startsWith("25|2|"));
}

// Cluttered entries still mark their day, as 5 March shows, while the hidden one leaves 4 March
// without a mark. The day is found whether the stored date has a space, a "T" or no time at all.
TEST_F(HomeLoading, calendarDaysHoldTheTypesOfVisibleEntries) {
    insert({{.id = "1", .date = "2025-03-03 09:00:00", .type = 0},
            {.id = "2", .date = "2025-03-03 18:00:00", .type = 1},
            {.id = "3", .date = "2025-03-04 09:00:00", .hidden = 1},
            {.id = "4", .date = "2025-03-05 09:00:00", .syncFlags = kCluttered},
            {.id = "5", .date = "2025-03-06T07:00:00", .type = 1},
            {.id = "6", .date = "2025-03-07", .type = 0}});
    run(home().list()._loadDatesWithNotes());
    const QHash<QString, QSet<int>> expected = {
        {"2025-03-03", {0, 1}}, {"2025-03-05", {0}}, {"2025-03-06", {1}}, {"2025-03-07", {0}}};
    EXPECT_EQ(home().list().datesWithEntries(), expected);
}

// A type filter is added to the selected day, whereas "ResetAll" drops both.
TEST_F(HomeLoading, resetAllClearsDayAndFilterWhileATypeOnlySetsTheFilter) {
    run(home().list().daySelected(berlin(2025, 3, 3), berlin(2025, 3, 3)));
    run(home().list()._updateFilterSelection("Tasks"));
    EXPECT_EQ(home().list().typeFilter(), TypeFilter::Tasks);
    EXPECT_TRUE(home().list().selectedDay());
    // The clock moves on so that the focused day can be told apart: after the reset it must be the
    // current moment, 12 March 08:00, not the 3 March picked earlier.
    clock->setNow(berlin(2025, 3, 12, 8, 0));
    run(home().list()._updateFilterSelection("ResetAll"));
    EXPECT_EQ(home().list().typeFilter(), TypeFilter::All);
    EXPECT_FALSE(home().list().selectedDay());
    EXPECT_EQ(home().list().focusedDay(), berlin(2025, 3, 12, 8, 0));
}

// Both "task" and "note" contain "report", so only the type filter can explain why the first query
// lists just one of them.
TEST_F(HomeLoading, notebookQueryOpensSearchWithItsTextAndType) {
    insert({{.id = "task", .content = "quarterly report", .type = 1},
            {.id = "note", .content = "report idea", .date = "2025-01-01 09:00:00"},
            {.id = "clutter",
             .content = "x",
             .date = "2024-01-01 09:00:00",
             .syncFlags = kCluttered}});
    QStringList fieldTexts;
    QObject::connect(&home().list(), &HomeList::searchFieldTextRequested,
                     [&](const QString& text) { fieldTexts.append(text); });
    // A day is selected first, to have the queries run on top of an existing selection and not on
    // a fresh list.
    run(home().list().daySelected(berlin(2025, 3, 10), berlin(2025, 3, 10)));

    run(home().list().applyNotebookQuery(EntryType::Task, "report"));
    EXPECT_TRUE(home().list().isSearching());
    EXPECT_FALSE(home().list().isDeepSearch());
    EXPECT_EQ(home().list().typeFilter(), TypeFilter::Tasks);
    EXPECT_EQ(home().list().searchText(), "report");
    EXPECT_EQ(listedIds(), QStringList({"task"}));

    run(home().list().applyNotebookQuery(EntryType::Journal, ""));
    EXPECT_EQ(home().list().typeFilter(), TypeFilter::Journal);
    EXPECT_EQ(home().list().searchText(), "");
    // The field is told its text on each of the two queries, also when that text is empty;
    // otherwise "report" would remain in the input.
    EXPECT_EQ(fieldTexts, QStringList({"report", ""}));
    // With no day selected: journal notes of every day, cluttered ones included.
    run(home().list().clearFilterAndShowAll());
    run(home().list().applyNotebookQuery(EntryType::Journal, ""));
    EXPECT_EQ(listedIds(), QStringList({"note", "clutter"}));

    // A query without a type must lift the Journal filter that the previous one set.
    run(home().list().applyNotebookQuery(std::nullopt, ""));
    EXPECT_EQ(home().list().typeFilter(), TypeFilter::All);
}

TEST_F(HomeLoading, refreshLoadsRemindersMarksOverdueFlagAndList) {
    // The second row feeds two results at once: as a repeating task from 1 March it raises the
    // overdue flag, and its date adds a second marked day.
    insert({{.id = "1"}, {.id = "2", .date = "2025-03-01 09:00:00", .type = 1, .rule = "WEEKLY"}});
    insertReminders({{.id = "r1"}});
    run(home().list()._refreshDashboard());
    EXPECT_EQ(listedIds(), QStringList({"1", "2"}));
    EXPECT_EQ(home().list().reminders().size(), 1);
    EXPECT_TRUE(home().list().hasOverdueTasks());
    EXPECT_EQ(home().list().datesWithEntries().keys().size(), 2);
    EXPECT_FALSE(home().list().isLoading());
}

// The first screen of cards waits for nothing else: the refresh puts the list in place before it
// reads the reminders, the calendar marks and the overdue flag, and adds the rest of a long list
// after them.
TEST_F(HomeLoading, refreshPutsTheFirstScreenInPlaceBeforeItsOtherLoads) {
    // One overdue row plus kPageSize + 10 plain ones makes kPageSize + 11, just enough to need a
    // second portion. The overdue row is the oldest and so belongs to the end of the list.
    QList<EntryRow> rows = {{.id = "overdue", .date = "2025-03-01 09:00:00", .type = 1,
                             .rule = "WEEKLY"}};
    for (int i = 0; i < EntryRows::kPageSize + 10; ++i)
        rows.append({.id = QStringLiteral("n%1").arg(i, 3, 10, QChar('0'))});
    insert(rows);
    insertReminders({{.id = "r1"}});
    // A copy of the list's state at the moment the signal fires. After run() returns everything is
    // loaded, and the order could no longer be seen.
    struct Seen {
        int listed;
        qsizetype reminders;
        qsizetype markedDays;
        bool overdue;
    };
    QList<Seen> seen;
    QObject::connect(&home().list(), &HomeList::entriesReplaced, [&] {
        seen.append({home().list().entries().size(), home().list().reminders().size(),
                     home().list().datesWithEntries().size(), home().list().hasOverdueTasks()});
    });
    QList<int> appended;
    // The last index is inclusive, so last + 1 is the new length of the list. The checks in here
    // require the reminders, both marked days and the overdue flag to be present before the
    // remaining rows are added.
    QObject::connect(&home().list(), &HomeList::rowsAppending, [&](int, int last) {
        appended.append(last + 1);
        EXPECT_EQ(home().list().reminders().size(), 1);
        EXPECT_EQ(home().list().datesWithEntries().size(), 2);
        EXPECT_TRUE(home().list().hasOverdueTasks());
    });
    run(home().list()._refreshDashboard());
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].listed, EntryRows::kPageSize);
    EXPECT_EQ(seen[0].reminders, 0);
    EXPECT_EQ(seen[0].markedDays, 0);
    EXPECT_FALSE(seen[0].overdue);
    // Also proves that the handler above ran, and ran once: its checks would pass unnoticed if the
    // rows were never appended.
    EXPECT_EQ(appended, QList<int>({EntryRows::kPageSize + 11}));
    EXPECT_EQ(home().list().entries().size(), EntryRows::kPageSize + 11);
}

TEST_F(HomeLoading, eachLoadPrintsItsLineAndKeepsItsStateWhenTheDatabaseFails) {
    insert({{.id = "kept"}});
    insertReminders({{.id = "r1"}});
    run(home().list()._refreshDashboard());
    // The second refresh can only show that state is kept if the first one filled it, so the test
    // stops here otherwise.
    ASSERT_EQ(listedIds(), QStringList({"kept"}));
    database.prepareFile({"DROP TABLE JOURNAL_ENTRIES", "DROP TABLE USER_REMINDERS"});

    run(home().list()._refreshDashboard());
    // All four lines must appear, once each: a load that fails reports its own error and lets the
    // others go on.
    for (const char* prefix : {"Error loading synced reminders: no such table: USER_REMINDERS",
                               "Database sync delayed: no such table: JOURNAL_ENTRIES",
                               "Error checking overdue status: no such table: JOURNAL_ENTRIES",
                               "Error loading entries: no such table: JOURNAL_ENTRIES"})
        EXPECT_EQ(console.linesStartingWith(prefix).size(), 1) << prefix;
    EXPECT_EQ(listedIds(), QStringList({"kept"}));
    EXPECT_FALSE(home().list().isLoading());
    EXPECT_EQ(home().list().reminders().size(), 1);
    EXPECT_EQ(home().list().datesWithEntries().size(), 1);
}

// Two ways of ending are covered: close() on a controller that lives on, and destruction while
// loads are still running.
TEST_F(HomeLoading, aClosedScreenChangesNothingAndADestroyedOneIsNeverTouched) {
    insert({{.id = "1"}});
    home().close();
    const int before = changes;
    run(home().list()._refreshDashboard());
    run(home().list()._loadEntriesForDate(clock->now()));
    EXPECT_EQ(changes, before);
    EXPECT_TRUE(home().list().entries().isEmpty());

    // Loads in flight when the controller goes away end quietly.
    auto other = std::make_unique<HomeController>(
        HomeServices{database.query(), database.database(), *journal, *notifications, *preferences,
                     clipboard, *clock, appInfo, kServerBase},
        interactions, interactions);
    // Both coroutines are started but not run to their end, so they are still pending when the
    // controller is destroyed. The tasks are kept in variables that outlive it, which allows
    // asking afterwards whether they finished.
    auto loading = other->list()._refreshDashboard();
    auto listing = other->list()._loadEntriesForDate(clock->now());
    other.reset();
    testsupport::processEventsFor(std::chrono::milliseconds(150));
    // Ready means that the coroutines came to an end after the controller was gone, instead of
    // staying suspended for good.
    EXPECT_TRUE(loading.isReady());
    EXPECT_TRUE(listing.isReady());
}

} // namespace
