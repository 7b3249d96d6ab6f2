/*
 * Drives the home controller through opening, resuming, notification taps, syncs, log-out and the
 * bottom bar, and checks the list, the recorded messages and questions, the console and the
 * server's requests. Opening and taps start background work, so tests call settle() before they
 * look, while a coroutine given to run() has ended when that returns. Scripted answers and server
 * replies are queued before the action that uses them. Rows inserted after a load serve as probes:
 * they show up in the list only if a refresh took place.
 */
#include "home_fixture.h"

#include "support/database_hold.h"
#include "support/file_fault_vfs.h"
#include "sync/sync_wire.h"
#include "sync/wire_json.h"

#include <QDir>
#include <QSignalSpy>

namespace {

// Every connection of this program goes through the file-fault VFS, which passes everything
// through until a test fills the disk.
const bool kFileFaultsInstalled = (filefaults::install(), true);

class HomeLifecycle : public HomeTest {
protected:
    // Days and types are mixed so that the filters can be told apart: 2 June lists "note" and
    // "task", while Tasks lists "other" and "task". "today" is on the clock's own day.
    void SetUp() override {
        insert({{.id = "task", .content = "call", .date = "2025-06-02 09:00:00", .type = 1},
                {.id = "note", .content = "diary", .date = "2025-06-02 18:00:00"},
                {.id = "today", .content = "today", .date = "2025-03-10 08:00:00"},
                {.id = "other", .content = "other", .date = "2025-06-03 08:00:00", .type = 1}});
    }
};

TEST_F(HomeLifecycle, openingNormallyListsEveryDayWithTheFilterAll) {
    // A day and a filter are set first, so that opening has something to clear.
    run(home().list().daySelected(berlin(2025, 6, 3), berlin(2025, 6, 3)));
    run(home().list()._updateFilterSelection("Tasks"));
    home().open();
    settle();
    EXPECT_EQ(home().appVersionLabel(), "v0.1.0");
    EXPECT_FALSE(home().list().selectedDay());
    EXPECT_EQ(home().list().typeFilter(), TypeFilter::All);
    EXPECT_EQ(listedIds(), QStringList({"other", "note", "task", "today"}));
    EXPECT_FALSE(home().list().isLoading());
    // Nobody is logged in, so the silent sync gave up without a word to the user.
    EXPECT_TRUE(console.contains("Sync aborted: No active user ID found in memory."));
    EXPECT_TRUE(interactions.briefs.isEmpty());
}

TEST_F(HomeLifecycle, aStartLoadsTheListOnceAndOnlyALaterReturnLoadsAgain) {
    // Counts the times the list is filled anew, which the final ids alone would not show.
    QSignalSpy loads(&home().list(), &HomeList::entriesReplaced);
    home().open();
    // The window's first activation arrives while the opening is still loading.
    run(home()._handleAppResume());
    settle();
    EXPECT_EQ(loads.count(), 1);
    EXPECT_EQ(listedIds(), QStringList({"other", "note", "task", "today"}));
    EXPECT_EQ(console.lines().count("Sync aborted: No active user ID found in memory."), 1);

    // The opening is over by now, so this return counts as a real one and brings one more load and
    // one more sync attempt.
    run(home()._handleAppResume());
    settle();
    EXPECT_EQ(loads.count(), 2);
    EXPECT_EQ(console.lines().count("Sync aborted: No active user ID found in memory."), 2);
}

TEST_F(HomeLifecycle, aSearchStillRunningWhenTheHomeScreenGoesEndsWithoutTouchingIt) {
    home().open();
    settle();
    ASSERT_TRUE(database.database().hasSearchIndex());
    // The search counts its candidates behind the hold while the screen, and its list with it,
    // goes away.
    home().list().startSearch();
    // While the hold lasts, the search cannot get past its database work, so the coroutine is
    // suspended when the controller and its list are destroyed.
    DatabaseHold hold(database.database());
    QCoro::Task<> searching = home().list().searchTextChanged(QStringLiteral("diary"));
    controller.reset();
    hold.release();
    // The test owns the task, so it outlives the controller and is run to its end here. It wakes
    // up with its list gone and must finish without using it.
    run(std::move(searching));
    EXPECT_TRUE(console.linesStartingWith("Error").isEmpty())
        << console.lines().join('\n').toStdString();
}

TEST_F(HomeLifecycle, tappedNotificationOfAnEntryShowsItsDayOfEveryType) {
    home().open();
    settle();
    // Another day and a narrower filter are chosen, so the tap has to change both to show the
    // entry.
    run(home().list().daySelected(berlin(2025, 3, 10), berlin(2025, 3, 10)));
    run(home().list()._updateFilterSelection("Tasks"));

    emit notifications->onNotificationTap("task");
    settle();
    ASSERT_TRUE(home().list().selectedDay());
    // The entry's time of day is kept in the selection, not cut to midnight.
    EXPECT_EQ(*home().list().selectedDay(), berlin(2025, 6, 2, 9, 0));
    EXPECT_EQ(home().list().focusedDay(), berlin(2025, 6, 2, 9, 0));
    EXPECT_EQ(home().list().typeFilter(), TypeFilter::All);
    EXPECT_EQ(listedIds(), QStringList({"note", "task"}));
    EXPECT_TRUE(interactions.remindersOpenings.isEmpty());
}

TEST_F(HomeLifecycle, tappedNotificationOfNoEntryOpensRemindersAndAppliesTheirFilter) {
    home().open();
    settle();
    interactions.remindersResults.push_back(QStringLiteral("Tasks"));
    // No entry has this id, which is what sends the tap to the reminders screen.
    emit notifications->onNotificationTap("reminder-7");
    settle();
    ASSERT_EQ(interactions.remindersOpenings.size(), 1);
    EXPECT_EQ(interactions.remindersOpenings[0].entryId, "reminder-7");
    EXPECT_TRUE(interactions.remindersOpenings[0].animated);
    EXPECT_EQ(home().list().typeFilter(), TypeFilter::Tasks);
    // The filter returned by that screen is applied across the days, since none was selected.
    EXPECT_EQ(listedIds(), QStringList({"other", "task"}));
}

TEST_F(HomeLifecycle, launchNotificationIsHandledAfterTheFirstFrameWithoutAnimation) {
    home().open(QStringLiteral("unknown"), true);
    settle();
    ASSERT_EQ(interactions.remindersOpenings.size(), 1);
    EXPECT_EQ(interactions.remindersOpenings[0].entryId, "unknown");
    // A tap while the program runs opens the same screen with animation; only the way in differs.
    EXPECT_FALSE(interactions.remindersOpenings[0].animated);
    // Closed without a filter: the dashboard is refreshed.
    EXPECT_EQ(listedIds().size(), 4);

    // A launch notification without an id still leads to the reminders screen.
    run(home()._handleNotificationPayload(std::nullopt, true, true));
    EXPECT_EQ(interactions.remindersOpenings.size(), 2);
}

TEST_F(HomeLifecycle, notificationDateThatCannotBeReadLeavesTheScreenAsItWas) {
    // The entry exists, so the reminders screen is not the fallback. Its date cannot be parsed,
    // and the handler has to stop before it touches the day or the filter.
    insert({{.id = "bad", .date = "soon"}});
    run(home().list()._updateFilterSelection("Tasks"));
    run(home()._handleNotificationPayload(QStringLiteral("bad"), true, false));
    EXPECT_FALSE(home().list().selectedDay());
    EXPECT_EQ(home().list().typeFilter(), TypeFilter::Tasks);
    EXPECT_TRUE(interactions.remindersOpenings.isEmpty());
}

TEST_F(HomeLifecycle, closedScreenNoLongerHearsTaps) {
    home().open();
    settle();
    home().close();
    // "task" is a known entry, so a screen still listening would have selected 2 June.
    emit notifications->onNotificationTap("task");
    settle();
    EXPECT_FALSE(home().list().selectedDay());
    EXPECT_TRUE(interactions.remindersOpenings.isEmpty());
}

TEST_F(HomeLifecycle, failedManualSyncSaysSoAndDoesNotRefresh) {
    // The list is loaded before "late" is written, so finding it later would prove a refresh. No
    // user is logged in, which makes the sync fail.
    run(home().list().clearFilterAndShowAll());
    insert({{.id = "late", .date = "2025-03-10 10:00:00"}});
    run(home()._manualSync());
    settle();
    // A clear goes before each message, so the result replaces "Syncing..." and does not wait
    // behind it.
    EXPECT_EQ(interactions.events, QStringList({"clear", "show Syncing...", "clear",
                                                "show Sync Failed. Check connection.."}));
    EXPECT_EQ(interactions.briefs.first(),
              ScriptedInteractions::Brief({"Syncing...", BriefTone::Plain, 2000}));
    EXPECT_EQ(
        interactions.briefs.last(),
        ScriptedInteractions::Brief({"Sync Failed. Check connection..", BriefTone::Error, 4000}));
    EXPECT_FALSE(listedIds().contains("late"));
}

// A disk that fills up while the reply is applied: the sync says it failed, nothing of the reply
// is stored, the local change keeps its dirty mark and the sync time stays unset, so the next
// sync, with room again, uploads the change once more and takes the server's row.
TEST_F(HomeLifecycle, aManualSyncOnAFullDiskSaysItFailedAndTheNextSyncTakesEverything) {
    ASSERT_TRUE(kFileFaultsInstalled);
    preferences->setInt(prefkeys::kCurrentUserId, 7);
    // One dirty row gives the sync something to upload, and its content "diary" can be looked for
    // in the request.
    database.prepareFile({"UPDATE JOURNAL_ENTRIES SET ISDIRTY = 1 WHERE ENTRYID = 'note'"});
    KeyedRow serverRow;
    serverRow.set(QStringLiteral("ENTRYID"), QStringLiteral("from-server"));
    serverRow.set(QStringLiteral("ENTRYCONTENT"), QStringLiteral("written elsewhere"));
    serverRow.set(QStringLiteral("ENTRYDATE"), QStringLiteral("2025-03-10 07:00:00"));
    serverRow.set(QStringLiteral("UPDATEDAT"), QStringLiteral("2025-03-10T06:00:00"));
    nlohmann::ordered_json reply = {{"status", "SUCCESS"}};
    reply["serverChanges"] = nlohmann::ordered_json::array({syncwire::entryObject(serverRow)});
    const QByteArray replyBody = wirejson::wrapPayload("d", reply);

    server.enqueueJson(replyBody);
    // Writes fail from here on, after the rows and the reply have been prepared. The reply still
    // arrives, and storing it is what fails.
    filefaults::failWritesFromNow();
    run(home()._manualSync());
    settle();
    // Space is given back before the checks and before the second sync, which has to be able to
    // write.
    filefaults::reset();

    EXPECT_EQ(interactions.briefs.last(),
              ScriptedInteractions::Brief({"Sync Failed. Check connection..", BriefTone::Error,
                                           4000}));
    EXPECT_TRUE(console.lines().join('\n').contains("database or disk is full"))
        << console.lines().join('\n').toStdString();
    EXPECT_EQ(column("PRAGMA integrity_check"), QStringList("ok"));
    EXPECT_EQ(stored("from-server", "ENTRYCONTENT"), "<no row>");
    // Clearing the mark here would lose the change, because the next sync would no longer upload
    // it.
    EXPECT_EQ(stored("note", "ISDIRTY"), "1");
    EXPECT_EQ(stored("note", "ENTRYCONTENT"), "diary");
    EXPECT_FALSE(preferences->getString(prefkeys::kLastSyncTime));

    // The first sync used up its reply, so the same one is queued again.
    server.enqueueJson(replyBody);
    run(home()._manualSync());
    settle();
    EXPECT_EQ(interactions.briefs.last(),
              ScriptedInteractions::Brief({"Sync Complete!", BriefTone::Success, 2000}));
    // Two requests mean that the failed sync did reach the server, so its failure came from
    // applying the reply.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests().last().body.contains("diary"));
    EXPECT_EQ(stored("from-server", "ENTRYCONTENT"), "written elsewhere");
    EXPECT_EQ(stored("note", "ISDIRTY"), "0");
    EXPECT_TRUE(preferences->getString(prefkeys::kLastSyncTime));
}

TEST_F(HomeLifecycle, successfulManualSyncRefreshesAndSaysSo) {
    run(home().list().clearFilterAndShowAll());
    insert({{.id = "late", .date = "2025-03-10 10:00:00"}});
    expectSuccessfulSync();
    run(home()._manualSync());
    settle();
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(interactions.briefs.last(),
              ScriptedInteractions::Brief({"Sync Complete!", BriefTone::Success, 2000}));
    EXPECT_TRUE(listedIds().contains("late"));
}

TEST_F(HomeLifecycle, silentSyncRefreshesOnlyOnSuccess) {
    run(home().list().clearFilterAndShowAll());
    insert({{.id = "late", .date = "2025-03-10 10:00:00"}});
    // Without a user this sync fails, and the list must stay as it was. The second one differs by
    // the user id and the reply that expectSuccessfulSync() sets up.
    run(home()._silentSync());
    settle();
    EXPECT_FALSE(listedIds().contains("late"));

    expectSuccessfulSync();
    run(home()._silentSync());
    settle();
    EXPECT_TRUE(listedIds().contains("late"));
    // Neither the failure nor the success may show a message.
    EXPECT_TRUE(interactions.briefs.isEmpty());
}

TEST_F(HomeLifecycle, logOutAsksFirstAndOnlyThenForgetsTheUserAndTheSession) {
    preferences->setInt(prefkeys::kCurrentUserId, 7);
    sessionTokens->token = QString(64, QChar('a'));
    // The first question is answered with 0, the second is left without an answer. Neither may log
    // the user out.
    interactions.answers = {0, std::nullopt};
    run(home()._logout());
    run(home()._logout());
    EXPECT_EQ(preferences->getInt(prefkeys::kCurrentUserId), 7);
    EXPECT_TRUE(sessionTokens->token.has_value());
    EXPECT_EQ(interactions.loginShown, 0);
    ASSERT_EQ(interactions.questions.size(), 2);
    const ChoiceQuestion& question = interactions.questions[0];
    EXPECT_EQ(question.title, "Log Out?");
    EXPECT_EQ(question.text, "Are you sure you want to log out of your session?");
    ASSERT_EQ(question.buttons.size(), 2);
    EXPECT_EQ(question.buttons[0].label, "Cancel");
    EXPECT_EQ(question.buttons[1].label, "Log Out");
    EXPECT_EQ(question.buttons[1].role, ChoiceButton::Role::Destructive);
    // The server must not hear of a log-out that was not confirmed.
    EXPECT_TRUE(server.requestsTo("/MobileSync.aspx/LOGOUT").isEmpty());

    // The server ends the session first; this one has no answer scripted (500), which does not
    // hold the log-out up.
    interactions.answers = {question.buttons[1].answer};
    run(home()._logout());
    const QList<RecordedRequest> logOuts = server.requestsTo("/MobileSync.aspx/LOGOUT");
    ASSERT_EQ(logOuts.size(), 1);
    // The request carries the old token, so it has to be built before the token is forgotten.
    EXPECT_EQ(logOuts[0].header("Authorization"), "Bearer " + QByteArray(64, 'a'));
    EXPECT_FALSE(preferences->getInt(prefkeys::kCurrentUserId).has_value());
    EXPECT_FALSE(sessionTokens->token.has_value());
    EXPECT_EQ(interactions.loginShown, 1);
}

TEST_F(HomeLifecycle, warmUpFailureIsANoticeAndTheLoadsReportTheirOwnErrors) {
    DatabaseFixture broken;
    // A folder at this path makes opening the database file fail, so the warm-up and both loads
    // run into an error.
    ASSERT_TRUE(QDir().mkpath(broken.databasePath())); // a folder where the file should be
    HomeController other({broken.query(), broken.database(), *journal, *notifications, *preferences,
                          clipboard, *clock, appInfo, kServerBase},
                         interactions, interactions);
    other.setTimings({std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
    run(other._initializeAndLoad());
    // This waits on the second controller's own tasks, because settle() would wait on the
    // fixture's.
    run(other.tasks().idle());
    const auto loaded = [&] {
        return !console.linesStartingWith("Error loading entries: ").isEmpty();
    };
    EXPECT_EQ(console.linesStartingWith("Database background warm-up notice: ").size(), 1);
    EXPECT_EQ(console.linesStartingWith("Error loading synced reminders: ").size(), 1);
    EXPECT_TRUE(loaded());
    // A failed load has to end the loading state too, or the screen would stay busy for good.
    EXPECT_FALSE(other.list().isLoading());
}

class HomeBottomBar : public HomeTest {};

TEST_F(HomeBottomBar, firstPressSelectsTheFilterSecondOpensANewEntryOfItsType) {
    const struct {
        const char* filter;
        QCoro::Task<> (HomeController::*press)();
        EntryType type;
    } buttons[] = {{"Journal", &HomeController::pressJournal, EntryType::Journal},
                   {"Tasks", &HomeController::pressTasks, EntryType::Task}};
    // The round starts from no day and no type filter. Without that, the second round would keep 3
    // March selected and its first editor request would carry the wrong date.
    for (const auto& button : buttons) {
        interactions.editorRequests.clear();
        run(home().list().clearFilterAndShowAll());
        run((home().*button.press)());
        EXPECT_EQ(typeFilterText(home().list().typeFilter()), button.filter);
        EXPECT_TRUE(interactions.editorRequests.isEmpty());

        // With the filter already on its type, the press opens the editor. No day is selected, so
        // the entry gets the clock's day, 10 March.
        run((home().*button.press)());
        // A selected day replaces today as the new entry's date, and its time, 14:00, is dropped.
        run(home().list().daySelected(berlin(2025, 3, 3, 14, 0), berlin(2025, 3, 3)));
        run((home().*button.press)());
        ASSERT_EQ(interactions.editorRequests.size(), 2) << button.filter;
        for (const EditorRequest& request : interactions.editorRequests) {
            EXPECT_FALSE(request.entryId);
            EXPECT_EQ(request.entryType, button.type);
        }
        EXPECT_EQ(interactions.editorRequests[0].date, "2025-03-10");
        EXPECT_EQ(interactions.editorRequests[1].date, "2025-03-03");
    }
}

TEST_F(HomeBottomBar, savedNewEntryRefreshesTheDashboard) {
    run(home().list()._updateFilterSelection("Journal"));
    insert({{.id = "saved"}});
    // Only a boolean true counts as saved. False and the text "true" both leave the list
    // unrefreshed, so it is still empty after two presses.
    interactions.editorResults = {QVariant(false), QVariant(QStringLiteral("true"))};
    run(home().pressJournal());
    run(home().pressJournal());
    EXPECT_TRUE(listedIds().isEmpty());
    interactions.editorResults = {QVariant(true)};
    run(home().pressJournal());
    EXPECT_EQ(listedIds(), QStringList({"saved"}));
}

TEST_F(HomeBottomBar, remindersButtonAppliesTheReturnedFilterOrRefreshes) {
    insertReminders({{.id = "r1"}});
    run(home().list().daySelected(berlin(2025, 3, 3), berlin(2025, 3, 3)));
    // The first visit returns a filter, the second nothing, one result for each press.
    interactions.remindersResults = {QVariant(QStringLiteral("Tasks")), QVariant()};
    run(home().pressReminders());
    ASSERT_EQ(interactions.remindersOpenings.size(), 1);
    EXPECT_FALSE(interactions.remindersOpenings[0].entryId.has_value());
    EXPECT_EQ(interactions.remindersOpenings[0].selectedDay, QDate(2025, 3, 3));
    EXPECT_TRUE(interactions.remindersOpenings[0].animated);
    EXPECT_EQ(home().list().typeFilter(), TypeFilter::Tasks);
    EXPECT_TRUE(home().list().selectedDay());
    // Applying a filter keeps the selected day and does not reload the reminders, so "r1" is not
    // known yet.
    EXPECT_TRUE(home().list().reminders().isEmpty());

    // Closing without a filter refreshes the dashboard, and that reads "r1".
    run(home().pressReminders());
    EXPECT_EQ(home().list().reminders().size(), 1);
}

} // namespace
