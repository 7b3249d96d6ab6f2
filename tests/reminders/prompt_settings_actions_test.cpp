// What the reminders screen does to reminders: the cluttered mark, the switch, deletion, the
// editor, syncing and the results it closes with.
#include "prompt_settings_fixture.h"

#include "reminders/reminder_batches.h"
#include "store/encodings.h"

namespace {

using PromptActions = PromptSettingsTest;

// The stored flags are brought to 15 characters before the first one is flipped: a missing, empty
// or short value is padded with 0 and a longer one is cut. So "01" becomes "010000000000000" and
// then "110000000000000", while "long" is cut to "101010101010101" and loses its leading 1. The x
// in "x11" counts as 0.
TEST_F(PromptActions, clutteredToggleWritesTheFlagsFlipsTheFirstAndSyncs) {
    struct Case {
        QString id;
        std::optional<QString> stored;
        QString written;
    };
    const QList<Case> cases = {
        {"one", "1", "000000000000000"},
        {"zero", "0", "100000000000000"},
        {"null", std::nullopt, "100000000000000"},
        {"empty", QString(), "100000000000000"},
        {"short", "01", "110000000000000"},
        {"long", "1010101010101010101", "001010101010101"},
        {"other", "x11", "111000000000000"},
    };
    QList<PromptRow> rows;
    for (const Case& c : cases)
        rows.append({.id = c.id, .title = c.id, .syncFlags = c.stored});
    insert(rows);
    preferences->setInt(prefkeys::kCurrentUserId, 7);
    // Rows with the first flag set or with empty flags are hidden by default, so without this the
    // size check below would find fewer rows.
    screen().toggleShowCluttered();
    openAndSettle();
    ASSERT_EQ(listedIds().size(), cases.size());

    for (const Case& c : cases) {
        run(screen().toggleClutteredFlag(c.id));
        // The sync runs in the background; waiting here lets the request count after the loop be
        // exact.
        settle();
        EXPECT_EQ(stored(c.id, "SYNC_FLAGS"), c.written) << c.id.toStdString();
        EXPECT_EQ(stored(c.id, "ISDIRTY"), "1");
        // Noon in Berlin on 10 March is UTC+1, hence 11:00 in the stored stamp.
        EXPECT_EQ(stored(c.id, "UPDATEDAT"), "2025-03-10T11:00:00");
    }
    // Each toggle started one sync; the server answered none of them with success, and nothing
    // was shown.
    EXPECT_EQ(server.requests().size(), cases.size());
    EXPECT_TRUE(interactions.briefs.isEmpty());
}

// The list is read again with the filter on, so the reminder drops out without being deleted. Both
// rows fire at the same moment, so title order puts "a" at index 0 for the last check.
TEST_F(PromptActions, markingAReminderClutteredHidesItAfterTheReload) {
    insert({{.id = "a", .title = "A"}, {.id = "b", .title = "B"}});
    openAndSettle();
    run(screen().toggleClutteredFlag("a"));
    settle();
    EXPECT_EQ(listedIds(), QStringList({"b"}));
    screen().toggleShowCluttered();
    settle();
    EXPECT_EQ(listedIds(), QStringList({"a", "b"}));
    EXPECT_TRUE(encodings::isCluttered(*screen().reminders()[0].syncFlags));
}

// The switch has to keep the record in memory, the IS_ACTIVE column, the pending notification and
// the calendar tint in step. The reminder lies ten days after the fixture's clock, so arming it
// leaves a notification pending.
TEST_F(PromptActions, switchArmsAndCancelsAndDeletingCancelsTooAndTheTintFollows) {
    insert({{.id = "once",
             .title = "Dentist",
             .rule = "ONCE",
             .hour = "10",
             .year = "2025",
             .month = "3",
             .day = "20",
             .isActive = "0"}});
    openAndSettle();
    const QDate dentistDay(2025, 3, 20);
    EXPECT_FALSE(screen().isMarkedDay(dentistDay));
    const qint64 base = reminders::baseNotificationId(screen().reminders()[0]);
    int changes = 0;
    QObject::connect(&screen(), &PromptSettingsController::changed, [&] { ++changes; });

    run(screen().togglePromptActive("once", true));
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(screen().reminders()[0].isActive);
    EXPECT_TRUE(screen().isMarkedDay(dentistDay));
    EXPECT_EQ(stored("once", "IS_ACTIVE"), "1");
    EXPECT_EQ(notifications->pendingIds(), QList<qint64>({base}));
    EXPECT_EQ(notifications->pendingMoment(base), berlinAt(2025, 3, 20, 10, 0));

    run(screen().togglePromptActive("once", false));
    EXPECT_EQ(stored("once", "IS_ACTIVE"), "0");
    EXPECT_TRUE(notifications->pendingIds().isEmpty());
    EXPECT_FALSE(screen().isMarkedDay(dentistDay));

    run(screen().togglePromptActive("once", true));
    EXPECT_TRUE(screen().isMarkedDay(dentistDay));
    // Scripted answers are button indices, and 1 is Delete. The reminder was armed again just
    // above so that deletion has something to cancel.
    interactions.answers = {1};
    run(screen().confirmDelete("once"));
    settle();
    EXPECT_TRUE(notifications->pendingIds().isEmpty());
    EXPECT_FALSE(screen().isMarkedDay(dentistDay));
}

// Isolation on a deleted reminder would leave the visible list empty, so a confirmed deletion also
// clears the isolated id. Cancel comes first, to show that the question alone changes nothing.
TEST_F(PromptActions, deletingTheOnlyIsolatedReminderLeavesTheFullListShowing) {
    insert({{.id = "one", .title = "A"}, {.id = "two", .title = "B"}});
    makeScreen({std::nullopt, QStringLiteral("two")});
    openAndSettle();

    interactions.answers = {0};
    run(screen().confirmDelete("two"));
    settle();
    EXPECT_EQ(stored("two", "ISDELETED"), "0");
    EXPECT_EQ(screen().isolatedId(), "two");

    interactions.answers = {1};
    run(screen().confirmDelete("two"));
    settle();
    ASSERT_EQ(interactions.questions.size(), 2);
    const ChoiceQuestion& question = interactions.questions.last();
    EXPECT_EQ(question.title, "Delete Reminder?");
    ASSERT_EQ(question.buttons.size(), 2);
    EXPECT_EQ(question.buttons[0].label, "Cancel");
    EXPECT_EQ(question.buttons[1].label, "Delete");
    EXPECT_EQ(question.buttons[1].role, ChoiceButton::Role::Destructive);

    EXPECT_EQ(screen().isolatedId(), std::nullopt);
    EXPECT_EQ(listedIds(), QStringList({"one"}));
    EXPECT_EQ(visibleIds(), QStringList({"one"}));
    // The row stays, marked, so that sync can pass the deletion on.
    EXPECT_EQ(stored("two", "ISDELETED"), "1");
    EXPECT_EQ(stored("two", "IS_ACTIVE"), "0");
    EXPECT_EQ(stored("two", "ISDIRTY"), "1");
    EXPECT_EQ(stored("two", "UPDATEDAT"), "2025-03-10T11:00:00");

    run(screen()._loadPromptsFromDatabase());
    EXPECT_EQ(listedIds(), QStringList({"one"}));
}

// The editor receives the reminder's index in the sorted list, or std::nullopt for a new one. The
// 8:00 row added by the first opening sorts to the front and moves "late" from index 1 to 2, so
// the second opening must use the reloaded order.
TEST_F(PromptActions, editorOpensOnTheReminderPositionOrANewOneAndTheListReloads) {
    // At 12:00 both next fire tomorrow, the 9:00 one first.
    insert({{.id = "late", .title = "A", .hour = "11"}, {.id = "early", .title = "B"}});
    openAndSettle();
    ASSERT_EQ(listedIds(), QStringList({"early", "late"}));

    interactions.editorWrites = [this] { insert({{.id = "new", .title = "C", .hour = "8"}}); };
    interactions.editorResults = {true};
    run(screen().addPrompt());
    EXPECT_EQ(listedIds(), QStringList({"new", "early", "late"}));

    interactions.editorWrites = nullptr;
    run(screen().editPrompt("late"));
    ASSERT_EQ(interactions.editorOpenings.size(), 2);
    EXPECT_EQ(interactions.editorOpenings[0], std::nullopt);
    EXPECT_EQ(interactions.editorOpenings[1], 2);
}

TEST_F(PromptActions, manualSyncSaysWhatHappenedAndReloadsOnSuccess) {
    insert({{.id = "before", .title = "A"}});
    openAndSettle();
    // Written straight to the database, so "after" appears in the list only once the screen has
    // reloaded.
    insert({{.id = "after", .title = "B"}});

    preferences->setInt(prefkeys::kCurrentUserId, 7); // no reply queued: the server answers 500
    run(screen()._manualSync());
    EXPECT_EQ(
        interactions.briefs,
        QList<ScriptedAsker::Brief>({{"Syncing...", BriefTone::Plain, 1000},
                                     {"Sync Failed. Check connection.", BriefTone::Plain, 4000}}));
    EXPECT_EQ(listedIds(), QStringList({"before"}));

    interactions.briefs.clear();
    expectSuccessfulSync();
    run(screen()._manualSync());
    EXPECT_EQ(interactions.briefs,
              QList<ScriptedAsker::Brief>({{"Syncing...", BriefTone::Plain, 1000},
                                           {"Sync Complete!", BriefTone::Plain, 4000}}));
    EXPECT_EQ(listedIds(), QStringList({"before", "after"}));
}

// The hook closes the screen while the request is in flight, before the queued success goes out,
// so no result message may follow the first "Syncing...".
TEST_F(PromptActions, syncEndingAfterTheScreenClosedShowsNothing) {
    openAndSettle();
    expectSuccessfulSync();
    server.setBeforeReply([this](const RecordedRequest&) { screen().close(); });
    run(screen()._manualSync());
    EXPECT_EQ(interactions.events, QStringList({"show Syncing..."}));
}

// Each press reports its result at once, without a task to run; the plain way back passes
// std::nullopt.
TEST_F(PromptActions, screenClosesWithTheResultOfEachWayBack) {
    screen().pressJournal();
    screen().pressTasks();
    screen().pressBackToDashboardAndShowAll();
    screen().pressBackToDashboard();
    EXPECT_EQ(interactions.closings,
              QList<std::optional<QString>>({"Journal", "Tasks", "ResetAll", std::nullopt}));
}

// The version is set before opening because the screen reads it then and adds the "v" itself.
TEST_F(PromptActions, openingReadsTheVersionForTheMenu) {
    graph.appInfo->setVersionText("2.4.1");
    openAndSettle();
    EXPECT_EQ(screen().versionText(), "v2.4.1");
    EXPECT_EQ(screen().appInfoLabel(), "App Info (v2.4.1)");
}

} // namespace
