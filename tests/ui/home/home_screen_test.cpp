/*
 * Drives the whole home screen with simulated input, menu actions, signals and a few direct
 * controller calls, then checks the widgets, the controller's state and the rows of the database
 * file. Rows are seeded before openScreen(), which loads the list as it opens. Commands finish
 * through the event loop, so checks on their results come after waitUntil(), settle() or
 * runTask(). Expected dates follow from the fixture's clock, 2025-03-10 09:00. The list runs from
 * newest to oldest with pinned entries on top, and the row numbers given to clickCard() rely on
 * that order.
 */
#include "ui/home/home_screen_fixture.h"

#include "support/run_task.h"
#include "ui/editor_screen/editor_screen.h"
#include "ui/calendar/calendar_view.h"
#include "ui/home/breadcrumb_header.h"
#include "ui/common/choice_dialog.h"
#include "ui/home/entry_list_model.h"
#include "ui/home/entry_list_view.h"
#include "ui/home/home_bottom_bar.h"
#include "ui/home/home_calendar.h"
#include "ui/home/home_empty_state.h"
#include "ui/home/home_title_bar.h"
#include "ui/placeholder_screen.h"
#include "ui/reminders/prompt_dialog.h"
#include "ui/reminders/prompt_settings_screen.h"
#include "ui/reminders/prompt_title_bar.h"
#include "ui/trivia/daily_trivia_screen.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The text carries no "[Alarm: ...]" part, so in the tests that use it the repetition comes from
// the rule column alone.
const QString kMonthlyTask = QStringLiteral("Pay the rent");

// --- bottom bar ---

TEST_F(HomeScreenTest, firstPressOfTasksSelectsTheFilterAndTheSecondOpensANewTaskForTheDay) {
    // Nothing is seeded here; openScreen() notices the absent table and creates the empty schema
    // itself.
    openScreen();
    // This reference stays valid while the editor is open, because the editor is pushed on top at
    // depth 2 and the home screen lives on beneath it.
    QPushButton& tasks = screen->bottomBar().tasksButton();
    EXPECT_EQ(tasks.text(), "Tasks");

    QTest::mouseClick(&tasks, Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [this] { return screen->controller().list().typeFilter() == TypeFilter::Tasks; }));
    // The plus sign marks the button whose next press creates an entry. The Journal button stays
    // without one, and depth 1 shows that the first press opened nothing.
    EXPECT_EQ(tasks.text(), "+ Tasks");
    EXPECT_EQ(screen->bottomBar().journalButton().text(), "Journal");
    EXPECT_EQ(navigator->depth(), 1);

    QTest::mouseClick(&tasks, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 2; }));
    auto* editor = qobject_cast<EditorScreen*>(navigator->top());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), "New Task");
    EXPECT_EQ(editor->parameters().date, "2025-03-10"); // no day selected: today
    EXPECT_FALSE(editor->parameters().entryId.has_value());

    // Cancel; with a day picked, the new task is dated on that day.
    QTest::mouseClick(&editor->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));
    // Both arguments are the same day at midnight. runTask() carries the selection to its end, so
    // the day is set before the button is pressed.
    testsupport::runTask(screen->controller().list().daySelected(
        QDateTime(QDate(2025, 3, 21), QTime(0, 0)), QDateTime(QDate(2025, 3, 21), QTime(0, 0))));
    // One press is enough this time, since the Tasks filter has survived both the editor and the
    // picking of a day.
    QTest::mouseClick(&tasks, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 2; }));
    editor = qobject_cast<EditorScreen*>(navigator->top());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parameters().date, "2025-03-21");
    EXPECT_EQ(editor->parameters().entryType, EntryType::Task);
}

TEST_F(HomeScreenTest, theOverdueDotFollowsRepeatingTasksBeforeToday) {
    // Type 1 is a task, and 2025-03-09 is one day before the fixture's clock. With a date of
    // 2025-03-10 or later the entry would not be from before today.
    seed({entryRow("1", kMonthlyTask, "2025-03-09 08:00:00", 1, "MONTHLY")});
    openScreen();
    // Visibility is asked relative to the bar, so the answer does not depend on whether the window
    // itself is on show.
    EXPECT_TRUE(screen->bottomBar().overdueDot().isVisibleTo(&screen->bottomBar()));
}

// --- empty states and the calendar ---

TEST_F(HomeScreenTest, emptyStatesSayWhetherASearchFoundNothingOrTheDayIsBlank) {
    openScreen();
    // The body holds either the list or the empty state, and comparing addresses tells which one.
    EXPECT_EQ(screen->bodyShown(), &screen->emptyState());
    EXPECT_EQ(screen->emptyState().headline(), "Your day is a blank canvas.");
    EXPECT_EQ(screen->emptyState().hint(), "Tap a button below to capture a thought or task.");
    EXPECT_TRUE(screen->calendar().isVisibleTo(screen));

    QTest::mouseClick(&screen->titleBar().searchButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return screen->controller().list().isSearching(); }));
    QTest::keyClicks(&screen->titleBar().searchField(), "zebra");
    // The keys arrive one by one, so the controller may still hold no text or part of the word.
    // Without this wait settle() could return before the search for "zebra" has begun.
    ASSERT_TRUE(waitUntil([this] { return screen->controller().list().searchText() == "zebra"; }));
    settle();
    EXPECT_FALSE(screen->calendar().isVisibleTo(screen));
    EXPECT_EQ(screen->bodyShown(), &screen->emptyState());
    EXPECT_EQ(screen->emptyState().headline(), "No matching entries found.");
    // The hint must go along with the headline, or the advice for a blank day would stand under a
    // search that found nothing.
    EXPECT_EQ(screen->emptyState().hint(), "");
    EXPECT_EQ(screen->titleBar().searchField().placeholderText(), "Search...");
}

TEST_F(HomeScreenTest, holdingTheSearchButtonStartsADeepSearchThatFindsHiddenEntries) {
    // entryRow() writes ISHIDDEN as 0, so hiding the entry takes a second statement after the
    // insert.
    seed({entryRow("1", "hidden plans", "2025-03-01 10:00:00"),
          "UPDATE JOURNAL_ENTRIES SET ISHIDDEN = 1 WHERE ENTRYID = '1'"});
    openScreen();
    QToolButton& search = screen->titleBar().searchButton();
    QTest::mousePress(&search, Qt::LeftButton);
    // The pause between press and release has to stay longer than the button's hold time,
    // otherwise this would count as a click and start an ordinary search.
    QTest::qWait(700);
    QTest::mouseRelease(&search, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return screen->controller().list().isDeepSearch(); }));
    EXPECT_EQ(screen->titleBar().searchField().placeholderText(), "Deep Search (incl. hidden)...");
    QTest::keyClicks(&screen->titleBar().searchField(), "plans");
    ASSERT_TRUE(waitUntil([this] { return screen->controller().list().searchText() == "plans"; }));
    settle();
    EXPECT_EQ(screen->listView().model()->rowCount(), 1);
    EXPECT_EQ(screen->bodyShown(), &screen->listView());
}

TEST_F(HomeScreenTest, pickingADayInTheCalendarListsThatDayOnly) {
    seed({entryRow("1", "monday note", "2025-03-03 08:00:00"),
          entryRow("2", "tuesday note", "2025-03-04 08:00:00")});
    openScreen();
    EXPECT_EQ(screen->listView().model()->rowCount(), 2);
    CalendarView& view = screen->calendar().view();
    // The click point is the centre of the day's cell. An empty rectangle would give a point that
    // belongs to no day, so the test stops before clicking.
    const QRectF cell = view.cellRect(QDate(2025, 3, 4));
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseClick(&view, Qt::LeftButton, {}, cell.center().toPoint());
    ASSERT_TRUE(
        waitUntil([this] { return screen->controller().list().selectedDay().has_value(); }));
    settle();
    ASSERT_EQ(screen->listView().model()->rowCount(), 1);
    // A count of one would also fit the wrong day, so the id is checked too: entry 2 is the one
    // dated March 4.
    EXPECT_EQ(screen->listView().entryModel().entryAt(0).id, "2");
}

// Paging the calendar reads the marks of the month it shows, and paging back those of the first.
TEST_F(HomeScreenTest, pagingTheCalendarShowsTheMarksOfEachMonth) {
    // The April entry is a task while its neighbours are notes, so marks left over from another
    // month can be told from the right ones.
    seed({entryRow("march", "march note", "2025-03-03 08:00:00"),
          entryRow("april", "april task", "2025-04-15 08:00:00", 1),
          entryRow("may", "may note", "2025-05-20 08:00:00")});
    openScreen();
    CalendarView& view = screen->calendar().view();
    ASSERT_TRUE(waitUntil([&] { return view.marksOf(QDate(2025, 3, 3)).contains("notes"); }));

    view.showNextMonth();
    EXPECT_TRUE(waitUntil([&] { return view.marksOf(QDate(2025, 4, 15)).contains("tasks"); }));
    settle();
    // This check comes after settle() because a missing mark means little while the month is still
    // loading.
    EXPECT_FALSE(view.marksOf(QDate(2025, 4, 15)).contains("notes"));
    view.showNextMonth();
    EXPECT_TRUE(waitUntil([&] { return view.marksOf(QDate(2025, 5, 20)).contains("notes"); }));
    // Paged back twice without a wait, from May over April to March, so April's marks may still be
    // loading when March is asked for. The last check in this test makes sure that they do not
    // stay.
    view.showPreviousMonth();
    view.showPreviousMonth();
    // The shown month is given as its first day.
    EXPECT_EQ(view.shownMonth(), QDate(2025, 3, 1));
    EXPECT_TRUE(waitUntil([&] { return view.marksOf(QDate(2025, 3, 3)).contains("notes"); }));
    settle();
    EXPECT_FALSE(view.marksOf(QDate(2025, 4, 15)).contains("tasks"))
        << "April 15 is not on show in March";
}

// --- card actions ---

TEST_F(HomeScreenTest, hideThisOnlyOnARepeatingTaskCreatesTheNextOccurrenceAndHidesThisOne) {
    seed({entryRow("1", kMonthlyTask, "2025-03-01 09:00:00", 1, "MONTHLY")});
    openScreen();
    ASSERT_EQ(screen->listView().model()->rowCount(), 1);

    clickCard(0, CardAction::Delete);
    ChoiceDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Repeating Task");
    answerDialog(dialog, "Hide This Only");

    // The next occurrence is inserted first, then this row is hidden.
    ASSERT_TRUE(waitUntil([this] {
        return column("SELECT ISHIDDEN FROM JOURNAL_ENTRIES WHERE ENTRYID = '1'") ==
               QStringList{"1"};
    }));
    // The hiding is the later of the two writes, so once it is seen the new row must be there as
    // well: the hidden original and its successor make 2.
    EXPECT_EQ(column("SELECT COUNT(*) FROM JOURNAL_ENTRIES"), QStringList{"2"});
    const QStringList next =
        column("SELECT ENTRYDATE FROM JOURNAL_ENTRIES WHERE ENTRYID != '1' AND ISHIDDEN = 0");
    ASSERT_EQ(next.size(), 1);
    // One month after 2025-03-01 is 2025-04-01. Comparing the start of the text leaves the time of
    // day open.
    EXPECT_TRUE(next.first().startsWith("2025-04-01")) << next.first().toStdString();
    // The list reloads after the database write and needs a wait of its own. It has one row before
    // and after the change, so the id has to be compared as well.
    ASSERT_TRUE(waitUntil([this] {
        return screen->listView().model()->rowCount() == 1 &&
               screen->listView().entryModel().entryAt(0).id != "1";
    }));
}

TEST_F(HomeScreenTest, stopRepeatingHidesTheTaskAndClearsItsRuleWithoutANewRow) {
    seed({entryRow("1", kMonthlyTask, "2025-03-01 09:00:00", 1, "MONTHLY")});
    openScreen();
    clickCard(0, CardAction::Delete);
    answerDialog(waitForDialog(), "Stop Repeating");
    ASSERT_TRUE(waitUntil([this] {
        return column("SELECT ISHIDDEN FROM JOURNAL_ENTRIES WHERE ENTRYID = '1'") ==
               QStringList{"1"};
    }));
    // The query has no WHERE and returns one value per row, so a list with the single value "NONE"
    // proves both that the rule is cleared and that no second row was added.
    EXPECT_EQ(column("SELECT RECURRENCE_RULE FROM JOURNAL_ENTRIES"), QStringList{"NONE"});
    ASSERT_TRUE(waitUntil([this] { return screen->bodyShown() == &screen->emptyState(); }));
}

TEST_F(HomeScreenTest, cancellingTheDeleteDialogKeepsTheEntry) {
    seed({entryRow("1", "keep me", "2025-03-01 09:00:00")});
    openScreen();
    clickCard(0, CardAction::Delete);
    ChoiceDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Delete Entry?");
    answerDialog(dialog, "Cancel");
    QTest::qWait(50);
    // Deleting an entry from its card sets ISHIDDEN and keeps the row, so the 0 here shows that
    // the cancelled question changed nothing.
    EXPECT_EQ(column("SELECT ISHIDDEN FROM JOURNAL_ENTRIES"), QStringList{"0"});
    EXPECT_EQ(screen->listView().model()->rowCount(), 1);
}

TEST_F(HomeScreenTest, theClutterButtonSetsTheFirstFlagAndTheEntryLeavesTheList) {
    // The second flag is set beforehand to show that the button changes the first one alone:
    // 010000000000000 becomes 110000000000000.
    seed({entryRow("1", "noise", "2025-03-01 09:00:00", 0, "NONE", "010000000000000")});
    openScreen();
    clickCard(0, CardAction::ToggleClutter);
    ASSERT_TRUE(waitUntil([this] {
        return column("SELECT SYNC_FLAGS FROM JOURNAL_ENTRIES") ==
               QStringList{"110000000000000"};
    }));
    // The change is made on this device, so the row must also be marked as not yet sent to the
    // server.
    EXPECT_EQ(column("SELECT ISDIRTY FROM JOURNAL_ENTRIES"), QStringList{"1"});
    ASSERT_TRUE(waitUntil([this] { return screen->bodyShown() == &screen->emptyState(); }));

    // Shown again with the title bar's eye button.
    QToolButton& eye = screen->titleBar().clutterButton();
    // The tooltip names what a press will do, not the present state, so it reads "Show" while
    // cluttered entries are hidden.
    EXPECT_EQ(eye.toolTip(), "Show Cluttered Items");
    QTest::mouseClick(&eye, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return screen->listView().model()->rowCount() == 1; }));
    EXPECT_EQ(eye.toolTip(), "Hide Cluttered Items");
}

TEST_F(HomeScreenTest, pinningMovesTheEntryToTheTop) {
    seed({entryRow("1", "older", "2025-03-01 09:00:00"),
          entryRow("2", "newer", "2025-03-02 09:00:00")});
    openScreen();
    ASSERT_EQ(screen->listView().entryModel().entryAt(0).id, "2");
    // Row 1 is the older entry, since the newer one is listed first. Once pinned it has to rise
    // above an entry with a later date.
    clickCard(1, CardAction::Pin);
    ASSERT_TRUE(waitUntil([this] {
        return screen->listView().model()->rowCount() == 2 &&
               screen->listView().entryModel().entryAt(0).id == "1";
    }));
    EXPECT_EQ(column("SELECT IS_PINNED FROM JOURNAL_ENTRIES WHERE ENTRYID = '1'"),
              QStringList{"1"});
}

TEST_F(HomeScreenTest, copyLinkPutsTheEntryLinkOnTheClipboardButNotForAnUnsavedEntry) {
    // An entry whose id is the text "null" counts as unsaved. The dates put the saved entry in row
    // 0 and the unsaved one in row 1.
    seed({entryRow("1741600000000000", "saved", "2025-03-02 09:00:00"),
          entryRow("null", "never saved", "2025-03-01 09:00:00")});
    openScreen();
    ASSERT_EQ(screen->listView().model()->rowCount(), 2);

    // The refused copy comes first, while the clipboard is still empty; after a successful one, an
    // empty clipboard could no longer serve as proof.
    clickCard(1, CardAction::CopyLink);
    ASSERT_TRUE(waitUntil([this] { return brief->isVisible(); }));
    EXPECT_EQ(brief->text(), "Cannot link to an unsaved entry.");
    EXPECT_FALSE(clipboard.text.has_value());

    clickCard(0, CardAction::CopyLink);
    ASSERT_TRUE(waitUntil([this] { return clipboard.text.has_value(); }));
    EXPECT_EQ(*clipboard.text, server.baseUrl() + "/entry/1741600000000000");
    ASSERT_TRUE(waitUntil([this] { return brief->text() == "Link copied to clipboard!"; }));
}

TEST_F(HomeScreenTest, anEntryWithAnAlarmAsksToHideInsteadOfOpeningTheEditor) {
    // The rule column keeps its default "NONE", so it is the alarm written in the text that makes
    // the card ask the question for repeating tasks.
    seed({entryRow("1", "Water plants [Alarm: 2025-03-12 08:00]", "2025-03-01 09:00:00", 1)});
    openScreen();
    clickCard(0, CardAction::Open);
    ChoiceDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Repeating Task");
    answerDialog(dialog, "Cancel");
    QTest::qWait(50);
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(HomeScreenTest, tappingACardOpensItInTheEditor) {
    seed({entryRow("7", "plain words", "2025-03-01 09:00:00")});
    openScreen();
    // clickCard() has no case for Open, so the click lands on the card's preview through the
    // default branch.
    clickCard(0, CardAction::Open);
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 2; }));
    auto* editor = qobject_cast<EditorScreen*>(navigator->top());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parameters().entryId, std::optional<QString>("7"));
    EXPECT_EQ(editor->title(), "Edit Entry");
}

// --- sync and the menu ---

TEST_F(HomeScreenTest, aFailedManualSyncSaysSoInRed) {
    openScreen(); // nobody is logged in, so every sync ends false
    QTest::mouseClick(&screen->titleBar().syncButton(), Qt::LeftButton);
    // Read straight after the click and without a wait, so the message has to be up before the
    // sync reports its result.
    EXPECT_EQ(brief->text(), "Syncing...");
    ASSERT_TRUE(waitUntil([this] { return brief->text() == "Sync Failed. Check connection.."; }));
    EXPECT_TRUE(brief->isVisible());
}

TEST_F(HomeScreenTest, theOpeningSyncsOnceAndEachReturnToTheForegroundOnceMore) {
    // Nobody is logged in, so each sync says so in one line and ends there.
    const QString syncLine = QStringLiteral("Sync aborted: No active user ID found in memory.");
    // The offscreen platform never leaves the active state once a window was activated, so the
    // start-up state exists only in a fresh process (as CTest runs each test).
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        GTEST_SKIP() << "needs a process whose application was never active";
    openScreen(); // the screen opens, then its window is shown and activated
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
    EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    // Each sync prints this line once, so counting it counts syncs. Opening the screen and
    // activating its window must together give 1, not 2.
    EXPECT_EQ(console.lines().count(syncLine), 1);

    // The program goes to the background and comes back, as a desktop platform reports it (the
    // offscreen one has no other windows to lose the focus to).
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(waitUntil([&] { return console.lines().count(syncLine) == 2; }));
    // The count is taken again once things are quiet, because a surplus sync could still follow
    // the moment when 2 was first reached.
    settle();
    EXPECT_EQ(console.lines().count(syncLine), 2);

    // Staying in the foreground is no return; hiding and coming back is one.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    emit qApp->applicationStateChanged(Qt::ApplicationHidden);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(waitUntil([&] { return console.lines().count(syncLine) == 3; }));
    settle();
    EXPECT_EQ(console.lines().count(syncLine), 3);
}

TEST_F(HomeScreenTest, logOutAsksFirstAndThenShowsTheLoginScreen) {
    // A stored user id stands for being logged in. It has to survive the cancelled question and be
    // gone after the confirmed one.
    preferences->setInt("current_userid", 42);
    openScreen();
    QAction* logOut = nullptr;
    for (QAction* action : screen->titleBar().moreMenu().actions())
        if (action->text() == "Log Out")
            logOut = action;
    ASSERT_NE(logOut, nullptr);

    logOut->trigger();
    answerDialog(waitForDialog(), "Cancel");
    QTest::qWait(50);
    EXPECT_EQ(preferences->getInt("current_userid"), std::optional<qint64>(42));
    EXPECT_EQ(navigator->top(), screen);

    logOut->trigger();
    ChoiceDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Log Out?");
    answerDialog(dialog, "Log Out");
    ASSERT_TRUE(waitUntil([this] { return navigator->top()->objectName() == "LoginScreen"; }));
    EXPECT_FALSE(preferences->getInt("current_userid").has_value());
}

// The navigator deletes a closed screen only later. A question answered in between must not
// navigate from the closed home screen: the screens shown by then stay.
TEST_F(HomeScreenTest, aLogOutAnsweredAfterTheScreenClosedLeavesTheNavigatorAlone) {
    preferences->setInt("current_userid", 42);
    openScreen();
    const QPointer<JournalHomeScreen> home(screen);
    // Called directly and not through the menu, so that the test holds the task and can later run
    // it to its end.
    QCoro::Task<> loggingOut = screen->controller()._logout();
    ChoiceDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    auto* other = new PlaceholderScreen("OtherScreen");
    navigator->replaceAll(other);
    ASSERT_TRUE(home) << "the closed screen is still there while its question is open";
    // Closed with its screen, not only once the screen is deleted: the wait that ends in between
    // finds it closed.
    EXPECT_TRUE(home->controller().tasks().isClosed());
    answerDialog(dialog, "Log Out");
    // Waiting for the task itself means that a wrong navigation would already have happened when
    // the next two checks look.
    testsupport::runTask(std::move(loggingOut));
    EXPECT_EQ(navigator->top(), other);
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(HomeScreenTest, theMenuShowsTheVersion) {
    openScreen();
    // The version reaches the controller after the screen has opened, and the first menu text is
    // built from it.
    ASSERT_TRUE(waitUntil([this] { return !screen->controller().appVersionLabel().isEmpty(); }));
    const QList<QAction*> items = screen->titleBar().moreMenu().actions();
    QStringList texts;
    for (QAction* action : items)
        texts << action->text();
    // The lists are compared as a whole, so the order of the items counts too, and a new item has
    // to be entered here at its place.
    EXPECT_EQ(texts, QStringList({"App Info (v1.4.2)", "Daily Trivia", "Wipe Data",
                                  "Factory Reset", "Log Out", "Export Journal…",
                                  "Restore Backup…"}));
}

TEST_F(HomeScreenTest, dailyTriviaOpensTheTriviaScreenAndItsBackArrowReturns) {
    openScreen();
    QAction* trivia = nullptr;
    for (QAction* action : screen->titleBar().moreMenu().actions())
        if (action->text() == "Daily Trivia")
            trivia = action;
    ASSERT_NE(trivia, nullptr);

    trivia->trigger();
    // There is no wait here: the trivia screen must be on top as soon as the action returns.
    auto* shown = qobject_cast<DailyTriviaScreen*>(navigator->top());
    ASSERT_NE(shown, nullptr);
    // It asks the sync server of the journal service for today's champion.
    ASSERT_TRUE(waitUntil([this] {
        for (const RecordedRequest& request : server.requests())
            if (request.path == "/MobileSync.aspx/GETDAILYCHAMP")
                return true;
        return false;
    }));
    // The server's answer is read before leaving, so no request outlives the test.
    ASSERT_TRUE(waitUntil([shown] { return !shown->controller().isChampionLoading(); }));
    QToolButton* back = nullptr;
    for (QToolButton* button : shown->findChildren<QToolButton*>())
        if (button->accessibleName() == "Back")
            back = button;
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(navigator->top(), screen);
}

// --- drill-down ---

TEST_F(HomeScreenTest, holdingACardOpensItsLinkedEntriesAndBackReturnsToTheDayList) {
    seed({entryRow("100", "Anchor text linking PLACEHOLDER", "2025-03-03 09:00:00"),
          entryRow("200", "The linked child", "2025-03-02 09:00:00")});
    // The link needs the address of the loopback server, which the test takes from the running
    // server, so the text of entry 100 is replaced before the screen opens.
    database.prepareFile({QStringLiteral("UPDATE JOURNAL_ENTRIES SET ENTRYCONTENT = "
                                         "'see %1/entry/200 soon' WHERE ENTRYID = '100'")
                              .arg(server.baseUrl())});
    openScreen();
    ASSERT_EQ(screen->listView().entryModel().entryAt(0).id, "100");

    EntryListView& list = screen->listView();
    const QPoint onCard = list.geometryOf(0).preview.center();
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, onCard);
    // Holds the button 150 ms longer than the list's own limit, so that a slightly late timer
    // still fires before the release.
    QTest::qWait(EntryListView::kLongPressMs + 150);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, onCard);
    ASSERT_TRUE(
        waitUntil([this] { return !screen->controller().trail().breadcrumbTrail().isEmpty(); }));
    settle();

    EXPECT_EQ(navigator->depth(), 1); // the hold did not open the editor
    EXPECT_FALSE(screen->calendar().isVisibleTo(screen));
    ASSERT_TRUE(screen->breadcrumbHeader().isVisibleTo(screen));
    const QList<QPushButton*> crumbs = screen->breadcrumbHeader().crumbs();
    ASSERT_EQ(crumbs.size(), 2);
    EXPECT_EQ(crumbs[0]->text(), "Main");
    const QString anchorText = "see " + server.baseUrl() + "/entry/200 soon";
    // A crumb shows the first 15 characters of its entry and three dots. "see " takes 4 of them,
    // which leaves 11 for the server's address, so the expected text is derived rather than
    // written out.
    EXPECT_EQ(crumbs[1]->text(), anchorText.left(15) + "...");
    EXPECT_EQ(screen->breadcrumbHeader().statusText(), "Items linked in this anchor:");
    ASSERT_EQ(list.model()->rowCount(), 1);
    EXPECT_EQ(list.entryModel().entryAt(0).id, "200");

    // Escape is "back": one level up, here to the day list.
    QTest::keyClick(screen, Qt::Key_Escape);
    ASSERT_TRUE(
        waitUntil([this] { return screen->controller().trail().breadcrumbTrail().isEmpty(); }));
    settle();
    EXPECT_TRUE(screen->calendar().isVisibleTo(screen));
    EXPECT_EQ(list.model()->rowCount(), 2);
}

TEST_F(HomeScreenTest, theCardMenuReachesEveryActionWithoutTheSmallButtons) {
    seed({entryRow("1", "menu entry", "2025-03-01 09:00:00")});
    openScreen();
    // The caller owns the menu, hence the unique_ptr. It is never shown; its actions are triggered
    // directly and must not be used once it is gone.
    std::unique_ptr<QMenu> menu(screen->listView().makeCardMenu(0));
    QStringList texts;
    QAction* pin = nullptr;
    QAction* remove = nullptr;
    for (QAction* action : menu->actions()) {
        // Separators are actions too and would add texts that the expected list does not have.
        if (action->isSeparator())
            continue;
        texts << action->text();
        if (action->text() == "Pin/Unpin Entry")
            pin = action;
        if (action->text() == "Delete Entry")
            remove = action;
    }
    EXPECT_EQ(texts, QStringList({"Open", "Show Linked Entries", "Pin/Unpin Entry",
                                  "Copy Link to Entry", "Toggle Visibility", "Delete Entry"}));
    ASSERT_NE(pin, nullptr);
    pin->trigger();
    ASSERT_TRUE(waitUntil([this] {
        return column("SELECT IS_PINNED FROM JOURNAL_ENTRIES") == QStringList{"1"};
    }));
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    ChoiceDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Delete Entry?");
    answerDialog(dialog, "Delete");
    ASSERT_TRUE(waitUntil([this] {
        return column("SELECT ISHIDDEN FROM JOURNAL_ENTRIES") == QStringList{"1"};
    }));
}

TEST_F(HomeScreenTest, escapeClosesAnOpenSearch) {
    openScreen();
    QTest::mouseClick(&screen->titleBar().searchButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return screen->controller().list().isSearching(); }));
    QTest::keyClicks(&screen->titleBar().searchField(), "abc");
    // Escape follows the typing at once, with no wait for "abc" to reach the controller, so
    // closing must also cope with a search text that is still on its way.
    QTest::keyClick(&screen->titleBar().searchField(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return !screen->controller().list().isSearching(); }));
    EXPECT_EQ(screen->titleBar().searchField().text(), "");
    EXPECT_TRUE(screen->calendar().isVisibleTo(screen));
}

// --- the list ---

TEST_F(HomeScreenTest, aLongListIsPaintedOnDemandWithoutAWidgetPerEntry) {
    QStringList rows;
    // Ids run from 1000 to 3999. The hour is the index modulo 24, padded to two digits: index 27
    // gives "03:00:00". Many entries share a time, so nothing below depends on which entry is in
    // which row.
    for (int i = 0; i < 3000; ++i)
        rows << entryRow(QString::number(1000 + i), QStringLiteral("note %1").arg(i),
                         QStringLiteral("2025-01-01 %1:00:00").arg(i % 24, 2, 10, QChar('0')));
    seed(rows);
    openScreen();
    EntryListView& list = screen->listView();
    ASSERT_EQ(list.model()->rowCount(), 3000);
    // One widget per entry would make more than 3000, so the limit of 300 leaves ample room for
    // the screen's own controls.
    EXPECT_LT(screen->findChildren<QWidget*>().size(), 300);
    list.scrollToBottom();
    QTest::qWait(20);
    // Rows count from 0, so the last of 3000 is 2999. Its rectangle must overlap the visible area
    // after scrolling.
    const QModelIndex last = list.model()->index(2999, 0);
    EXPECT_TRUE(list.viewport()->rect().intersects(list.visualRect(last)));
}

} // namespace

namespace {

// The reminders screen on top of the navigator, once it is there.
PromptSettingsScreen* remindersOnTop(Navigator* navigator) {
    // Set anew at each poll. The result of the wait is not used: the caller gets null if another
    // screen is on top at the end, but a reminders screen that is still loading is returned as
    // well.
    PromptSettingsScreen* shown = nullptr;
    waitUntil([&] {
        shown = qobject_cast<PromptSettingsScreen*>(navigator->top());
        return shown && !shown->controller().isLoading();
    });
    return shown;
}

} // namespace

TEST_F(HomeScreenTest, remindersButtonOpensTheRemindersScreenOnTheSelectedDayAndTasksFilters) {
    openScreen();
    CalendarView& view = screen->calendar().view();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                      view.cellRect(QDate(2025, 3, 14)).center().toPoint());
    settle();
    QTest::mouseClick(&screen->bottomBar().remindersButton(), Qt::LeftButton);
    PromptSettingsScreen* reminders = remindersOnTop(navigator);
    ASSERT_NE(reminders, nullptr);
    // The day picked in the home calendar goes along to the reminders screen, and no isolated id
    // is set, unlike when a notification opens it.
    EXPECT_EQ(reminders->controller().focusedDay(), QDate(2025, 3, 14));
    EXPECT_EQ(reminders->controller().isolatedId(), std::nullopt);

    // On the reminders screen this button leads back home and sets the filter there, so the home
    // screen has to be on top before its list is checked.
    QTest::mouseClick(&reminders->tasksButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return navigator->top() == screen; }));
    settle();
    EXPECT_EQ(screen->controller().list().typeFilter(), TypeFilter::Tasks);
}

// The reminders screen reached from the home screen opens the real editor dialog; what it saves
// is stored and listed.
TEST_F(HomeScreenTest, theRemindersScreenOpensTheEditorDialogAndListsTheSavedReminder) {
    openScreen();
    QTest::mouseClick(&screen->bottomBar().remindersButton(), Qt::LeftButton);
    PromptSettingsScreen* reminders = remindersOnTop(navigator);
    ASSERT_NE(reminders, nullptr);
    ASSERT_TRUE(reminders->cards().isEmpty());

    QTest::mouseClick(&reminders->addButton(), Qt::LeftButton);
    PromptDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        dialog = reminders->findChild<PromptDialog*>();
        return dialog && dialog->isVisible();
    }));
    // The widget type appears only in the return type and cannot be deduced, so the calls name it
    // through operator()<T>. Hidden widgets are passed over, and null is returned when no name
    // matches.
    const auto named = [dialog]<typename T>(const QString& name) -> T* {
        for (T* widget : dialog->findChildren<T*>())
            if (widget->accessibleName() == name && widget->isVisibleTo(dialog))
                return widget;
        return nullptr;
    };
    auto* title = named.operator()<QLineEdit>(QStringLiteral("Reminder Title"));
    auto* save = named.operator()<QAbstractButton>(QStringLiteral("Save"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(save, nullptr);
    QTest::keyClicks(title, QStringLiteral("Water plants"));
    QTest::mouseClick(save, Qt::LeftButton);

    // The screen had no cards at the start, so a single one must be the reminder just saved.
    ASSERT_TRUE(waitUntil([&] { return reminders->cards().size() == 1; }));
    EXPECT_EQ(reminders->controller().reminders().first().title, QStringLiteral("Water plants"));
    EXPECT_TRUE(reminders->controller().reminders().first().isActive);
}

TEST_F(HomeScreenTest, aTappedNotificationNamingNoEntryOpensTheIsolatedReminderView) {
    // Two reminders are stored so that the single card further down proves the view was narrowed
    // to the tapped one.
    seed({"INSERT INTO USER_REMINDERS (REMINDERID, TITLE, RECURRENCE_RULE, HOUR, MINUTE) VALUES "
          "('rem-1', 'Water plants', 'DAILY', 9, 0)",
          "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, RECURRENCE_RULE, HOUR, MINUTE) VALUES "
          "('rem-2', 'Call home', 'DAILY', 10, 0)"});
    openScreen();
    emit notifications->onNotificationTap("rem-1");
    PromptSettingsScreen* reminders = remindersOnTop(navigator);
    ASSERT_NE(reminders, nullptr);
    EXPECT_EQ(reminders->controller().isolatedId(), "rem-1");
    ASSERT_EQ(reminders->cards().size(), 1);
    EXPECT_EQ(reminders->headerLabel().text(), "Isolated Reminder View");

    // The Today button closes the reminders screen and resets the home list as well: no day is
    // selected and the filter is back to All.
    QTest::mouseClick(&reminders->titleBar().todayButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return navigator->top() == screen; }));
    settle();
    EXPECT_FALSE(screen->controller().list().selectedDay());
    EXPECT_EQ(screen->controller().list().typeFilter(), TypeFilter::All);
}
