/*
 * Checks what the actions of a journal card do to the stored row, the list, the reminders and the
 * sync. A test inserts rows, scripts the answers to the questions it expects, runs an action and
 * compares the stored columns. The row can be read as soon as run() returns; the tests of pinning,
 * cluttering and hiding call settle() before they count sync attempts or look at the refreshed
 * list. A second fixture adds a monthly task with a pending notification. Failing writes come from
 * a trigger that refuses updates or from a simulated full disk.
 */
#include "home_fixture.h"

#include "reminders/notification_ids.h"
#include "support/file_fault_vfs.h"

namespace {

// Every connection of this program goes through the file-fault VFS, which passes everything
// through until a test fills the disk.
const bool kFileFaultsInstalled = (filefaults::install(), true);

// Sync attempts are counted by this console line, compared as a whole, so it has to match the
// program's message to the letter. After a change of wording the checks for zero attempts would
// pass without testing anything.
const QString kAborted = QStringLiteral("Sync aborted: No active user ID found in memory.");

class HomeCardActions : public HomeTest {
protected:
    int syncAttempts() const { return console.lines().count(kAborted); }
    // Makes every later UPDATE of the table fail with the text 'refused'. INSERT still works,
    // which is what lets a test see whether a next occurrence written along with the failed hide
    // is taken back.
    void refuseUpdates() {
        database.prepareFile({"CREATE TRIGGER refuse BEFORE UPDATE ON JOURNAL_ENTRIES BEGIN "
                              "SELECT RAISE(ABORT, 'refused'); END"});
    }
};

TEST_F(HomeCardActions, pinFlipsBetweenOneAndZeroStampsUtcAndRefreshes) {
    insert({{.id = "newer", .date = "2025-03-10 10:00:00"},
            {.id = "older", .date = "2025-03-01 10:00:00"},
            {.id = "odd", .date = "2025-03-02 10:00:00", .pinned = 2}});
    run(home().list().clearFilterAndShowAll());
    run(home().cards().togglePin(entryOf("older")));
    settle();
    EXPECT_EQ(stored("older", "IS_PINNED"), "1");
    EXPECT_EQ(stored("older", "ISDIRTY"), "1");
    EXPECT_EQ(stored("older", "UPDATEDAT"), "2025-03-10T11:00:00"); // Berlin is UTC+1 in March
    EXPECT_EQ(listedIds(), QStringList({"odd", "older", "newer"})); // IS_PINNED 2 sorts first
    EXPECT_EQ(syncAttempts(), 1);

    // IS_PINNED 2 counts as pinned, so the flip gives 0 and not 1 or 3.
    run(home().cards().togglePin(entryOf("odd")));
    EXPECT_EQ(stored("odd", "IS_PINNED"), "0");
}

TEST_F(HomeCardActions, clutteredButtonFlipsTheFirstFlagAndTheEntryLeavesTheList) {
    // The row n has no flags at all and is treated as fifteen zeros; the row kept shows that only
    // the first character changes and the others stay.
    insert(
        {{.id = "n", .syncFlags = std::nullopt}, {.id = "kept", .syncFlags = "010000000000001"}});
    run(home().list().clearFilterAndShowAll());
    run(home().cards().toggleClutteredFlag(entryOf("n")));
    run(home().cards().toggleClutteredFlag(entryOf("kept")));
    settle();
    EXPECT_EQ(stored("n", "SYNC_FLAGS"), "100000000000000");
    EXPECT_EQ(stored("kept", "SYNC_FLAGS"), "110000000000001");
    EXPECT_EQ(stored("n", "UPDATEDAT"), "2025-03-10T11:00:00");
    EXPECT_TRUE(listedIds().isEmpty());

    // Flipping back leaves fifteen zeros; the NULL is not restored.
    run(home().cards().toggleClutteredFlag(entryOf("n")));
    EXPECT_EQ(stored("n", "SYNC_FLAGS"), "000000000000000");
}

TEST_F(HomeCardActions, failedPinOrClutterUpdateStartsNothing) {
    insert({{.id = "1"}});
    refuseUpdates();
    const int before = changes;
    run(home().cards().togglePin(entryOf("1")));
    run(home().cards().toggleClutteredFlag(entryOf("1")));
    settle();
    EXPECT_EQ(changes, before);
    EXPECT_EQ(syncAttempts(), 0);
    // A failed pin or cluttered mark is silent, whereas a failed hide shows its error to the user.
    EXPECT_TRUE(interactions.briefs.isEmpty());
}

TEST_F(HomeCardActions, copyLinkPutsTheEntryLinkOnTheClipboardUnlessTheIdIsMissing) {
    clipboard.text = "before";
    HomeEntry unsaved;
    unsaved.id = "null";
    run(home().cards().copyLink(unsaved));
    EXPECT_EQ(clipboard.text, "before");
    EXPECT_EQ(
        interactions.briefs.last(),
        ScriptedInteractions::Brief({"Cannot link to an unsaved entry.", BriefTone::Plain, 4000}));

    HomeEntry saved;
    // The blanks around the id are cut off before it goes into the link.
    saved.id = " 1741600000000000 ";
    run(home().cards().copyLink(saved));
    EXPECT_EQ(clipboard.text, "https://sync.example.test/entry/1741600000000000");
    EXPECT_EQ(interactions.briefs.last(),
              ScriptedInteractions::Brief({"Link copied to clipboard!", BriefTone::Plain, 4000}));
}

TEST_F(HomeCardActions, deletingANoteAsksAndHidesItThroughTheJournalService) {
    insert({{.id = "note"}});
    run(home().list().clearFilterAndShowAll());
    // Neither the answer 0 nor a question closed without an answer may touch the row. The answers
    // are used up in order, one for each question.
    interactions.answers = {0, std::nullopt};
    run(home().cards()._attemptHideEntry(entryOf("note")));
    run(home().cards()._attemptHideEntry(entryOf("note")));
    EXPECT_EQ(stored("note", "ISHIDDEN"), "0");

    ASSERT_EQ(interactions.questions.size(), 2);
    const ChoiceQuestion question = interactions.questions[0];
    EXPECT_EQ(question.title, "Delete Entry?");
    EXPECT_EQ(question.text, "Permanently remove this entry from the current dashboard view.");
    ASSERT_EQ(question.buttons.size(), 2);
    EXPECT_EQ(question.buttons[1].label, "Delete");
    EXPECT_EQ(question.buttons[1].role, ChoiceButton::Role::Destructive);

    interactions.answers = {question.buttons[1].answer};
    run(home().cards()._attemptHideEntry(entryOf("note")));
    settle();
    EXPECT_EQ(stored("note", "ISHIDDEN"), "1");
    EXPECT_EQ(stored("note", "ISDIRTY"), "1");
    EXPECT_EQ(stored("note", "UPDATEDAT"), "2025-03-10T12:00:00"); // local time
    EXPECT_TRUE(listedIds().isEmpty());
    EXPECT_EQ(syncAttempts(), 1);
}

class HomeRepeatingTask : public HomeCardActions {
protected:
    // A monthly task whose date and alarm tag name the same moment, with a notification under the
    // hash of its entry id. The tests use the same hash to tell whose notification is pending.
    void SetUp() override {
        insert({{.id = "t1",
                 .content = "Pay rent [Alarm: 2025-03-15 09:00]",
                 .date = "2025-03-15 09:00:00",
                 .type = 1,
                 .rule = "MONTHLY"}});
        // The task's own notification, armed as the recurrence engine would have.
        run(notifications->scheduleReminder("Pay rent", reminders::notificationIdHash("t1"), "t1",
                                            QDate(2025, 3, 15), QTime(9, 0), "Task Reminder"));
    }
    // Answers the repeating-task question with the button labelled `label`.
    void answerWith(const QString& label) {
        // Goes through the hide flow twice: the first question gets no answer and only shows the
        // buttons, then the number behind the label answers the second. Each call therefore
        // expects two questions, and the first run leaves the task as it was.
        interactions.answers = {std::nullopt};
        run(home().cards()._attemptHideEntry(entryOf("t1")));
        const ChoiceQuestion question = interactions.questions.last();
        for (const ChoiceButton& button : question.buttons) {
            if (button.label == label)
                interactions.answers = {button.answer};
        }
        run(home().cards()._attemptHideEntry(entryOf("t1")));
        settle();
    }
    QStringList otherRows() const {
        // Joined by '|' so that one column carries the whole row for a later split. In SQLite a
        // NULL in any part makes the whole text NULL, so every field has to be filled.
        return column(
            "SELECT ENTRYID || '|' || ENTRYDATE || '|' || ENTRYCONTENT || '|' || "
            "RECURRENCE_RULE || '|' || ISHIDDEN FROM JOURNAL_ENTRIES WHERE ENTRYID != 't1'");
    }
};

TEST_F(HomeRepeatingTask, asksWithThreeChoices) {
    answerWith("Cancel");
    const ChoiceQuestion question = interactions.questions.first();
    EXPECT_EQ(question.title, "Repeating Task");
    EXPECT_EQ(
        question.text,
        QString::fromUtf8("This is a repeating task. Do you want to hide today\u2019s task and "
                          "generate the next one, or stop it from repeating entirely?"));
    QStringList labels;
    QList<int> answers;
    for (const ChoiceButton& button : question.buttons) {
        labels.append(button.label);
        answers.append(button.answer);
    }
    EXPECT_EQ(labels, QStringList({"Cancel", "Stop Repeating", "Hide This Only"}));
    // The numbers are part of the check because other tests script them directly, 2 standing for
    // Hide This Only.
    EXPECT_EQ(answers, QList<int>({0, 1, 2}));
    EXPECT_EQ(stored("t1", "ISHIDDEN"), "0");
    EXPECT_TRUE(otherRows().isEmpty());
}

TEST_F(HomeRepeatingTask, hideThisOnlyMakesTheNextOccurrenceAndHidesThisOne) {
    answerWith("Hide This Only");
    const QStringList others = otherRows();
    ASSERT_EQ(others.size(), 1);
    const QStringList next = others.first().split('|');
    // mid(1) drops the new row's id, which is not known beforehand. The date and the alarm tag
    // must move together, from 15 March to 15 April, and the new row keeps the rule so that it can
    // repeat again.
    EXPECT_EQ(next.mid(1), QStringList({"2025-04-15 09:00:00", "Pay rent [Alarm: 2025-04-15 09:00]",
                                        "MONTHLY", "0"}));
    EXPECT_EQ(stored("t1", "ISHIDDEN"), "1");
    EXPECT_EQ(stored("t1", "UPDATEDAT"), "2025-03-10T12:00:00");
    // The old notification is gone; the new occurrence has its own.
    EXPECT_EQ(notifications->pendingIds(), QList<qint64>({reminders::notificationIdHash(next[0])}));
}

TEST_F(HomeRepeatingTask, aSecondClickWhileTheFirstHideRunsAsksNothingAndMakesNoSecondRow) {
    // Two answers are ready, so a second question would be answered too and its effect would show
    // in the counts below.
    interactions.answers = {2, 2};
    const HomeEntry task = entryOf("t1");
    // The second click lands while the first is still waiting for the database.
    auto first = home().cards()._attemptHideEntry(task);
    auto second = home().cards()._attemptHideEntry(task);
    run(std::move(first));
    run(std::move(second));
    settle();
    EXPECT_EQ(interactions.questions.size(), 1);
    EXPECT_EQ(otherRows().size(), 1);
    EXPECT_EQ(stored("t1", "ISHIDDEN"), "1");

    // Once the first has finished, the bin asks again.
    interactions.answers = {0};
    run(home().cards()._attemptHideEntry(entryOf("t1")));
    EXPECT_EQ(interactions.questions.size(), 2);
}

TEST_F(HomeRepeatingTask, stopRepeatingHidesAndClearsTheRuleWithoutANewRow) {
    answerWith("Stop Repeating");
    EXPECT_TRUE(otherRows().isEmpty());
    EXPECT_EQ(stored("t1", "ISHIDDEN"), "1");
    EXPECT_EQ(stored("t1", "ISDIRTY"), "1");
    EXPECT_EQ(stored("t1", "RECURRENCE_RULE"), "NONE");
    // The word before is the value the row started with: stopping marks the row dirty but does not
    // stamp a time, unlike Hide This Only.
    EXPECT_EQ(stored("t1", "UPDATEDAT"), "before");
    EXPECT_TRUE(notifications->pendingIds().isEmpty());
}

TEST_F(HomeRepeatingTask, aFailedHideShowsTheErrorAndStartsNothing) {
    refuseUpdates();
    const int before = changes;
    answerWith("Hide This Only");
    EXPECT_EQ(interactions.briefs.last(),
              ScriptedInteractions::Brief({"Error: refused", BriefTone::Error, 4000}));
    // The next occurrence and the hide are one write: a hide that fails leaves no next occurrence
    // behind, or completing the task again would make a second one.
    EXPECT_EQ(otherRows().size(), 0);
    EXPECT_EQ(stored("t1", "ISHIDDEN"), "0");
    EXPECT_EQ(changes, before);
    EXPECT_EQ(syncAttempts(), 0);
}

// A disk that is full when the task is completed: the error is shown, the task stays as it was
// (not hidden, its next occurrence not made), and completing it again once there is room works.
TEST_F(HomeRepeatingTask, aFullDiskShowsTheErrorLosesNothingAndTheTaskCanBeCompletedAgain) {
    ASSERT_TRUE(kFileFaultsInstalled);
    // A change still waiting for the sync is on the row already; the failed write must not clear
    // its mark.
    database.prepareFile({"UPDATE JOURNAL_ENTRIES SET ISDIRTY = 1 WHERE ENTRYID = 't1'"});
    const int before = changes;
    filefaults::failWritesFromNow();
    answerWith("Hide This Only");
    filefaults::reset();

    EXPECT_EQ(interactions.briefs.last(),
              ScriptedInteractions::Brief(
                  {"Error: database or disk is full", BriefTone::Error, 4000}));
    EXPECT_EQ(column("PRAGMA integrity_check"), QStringList("ok"));
    EXPECT_EQ(otherRows().size(), 0);
    EXPECT_EQ(stored("t1", "ISHIDDEN"), "0");
    EXPECT_EQ(stored("t1", "ISDIRTY"), "1");
    EXPECT_EQ(stored("t1", "UPDATEDAT"), "before");
    EXPECT_EQ(changes, before);

    // Works only if the failed run has also released the guard that makes a second click ask
    // nothing while a hide is running.
    answerWith("Hide This Only");
    EXPECT_EQ(otherRows().size(), 1);
    EXPECT_EQ(stored("t1", "ISHIDDEN"), "1");
    EXPECT_EQ(stored("t1", "ISDIRTY"), "1");
    EXPECT_GT(changes, before);
}

TEST_F(HomeCardActions, entryWithoutAValidIdIsHiddenByItsContent) {
    insert({{.id = "null", .content = "same words"},
            {.id = "twin", .content = "same words"},
            {.id = "other", .content = "other words"}});
    HomeEntry entry = entryOf("null");
    interactions.answers = {2};
    run(home().cards()._attemptHideEntry(entry));
    EXPECT_EQ(interactions.questions.first().title, "Delete Entry?");
    // Content is all there is to find the row by, so twin with the same words is hidden along with
    // it and other is not. UPDATEDAT keeps its old value.
    EXPECT_EQ(
        column("SELECT ENTRYID || ISHIDDEN || UPDATEDAT FROM JOURNAL_ENTRIES ORDER BY ENTRYID"),
        QStringList({"null1before", "other0before", "twin1before"}));
    EXPECT_FALSE(console.contains(QString::fromUtf8("🗑️ WINDOWS ALARM CANCELLED!")));
}

TEST_F(HomeCardActions, cardWithAnAlarmTagIsNeverOpenedInTheEditor) {
    // The tag in the content alone keeps the card out of the editor; the row is given no
    // recurrence rule here, and the hide flow later asks its ordinary delete question.
    insert({{.id = "alarm", .content = "Water plants [Alarm: 2025-03-12 08:00]"}});
    interactions.answers = {0};
    run(home().cards().openEntry(entryOf("alarm")));
    EXPECT_TRUE(interactions.editorRequests.isEmpty());
    ASSERT_EQ(interactions.questions.size(), 1);
    const ChoiceQuestion question = interactions.questions[0];
    EXPECT_EQ(question.title, "Repeating Task");
    EXPECT_EQ(question.text, "This task has an active alarm. To edit it safely, please hide this "
                             "entry and create a new one.");
    ASSERT_EQ(question.buttons.size(), 2);
    EXPECT_EQ(question.buttons[1].label, "Hide");

    // "Hide" leads to the hide flow, which asks again.
    interactions.answers = {question.buttons[1].answer, 2};
    run(home().cards().openEntry(entryOf("alarm")));
    EXPECT_TRUE(interactions.editorRequests.isEmpty());
    EXPECT_EQ(interactions.questions.last().title, "Delete Entry?");
    EXPECT_EQ(stored("alarm", "ISHIDDEN"), "1");
}

TEST_F(HomeCardActions, openingHandsTheEntryToTheEditorAndRefreshesAfterASave) {
    insert({{.id = "e1", .content = "text", .date = "2025-03-01 09:15:00", .type = 1}});
    database.prepareFile({"UPDATE JOURNAL_ENTRIES SET ASSIGNED_TO = 'Ann'"});
    // false is an editor closed without a save. The test never loads the list itself, so it stays
    // empty until an action refreshes it, and e1 appearing at the end proves the refresh.
    interactions.editorResults = {QVariant(false)};
    run(home().cards().openEntry(entryOf("e1")));
    ASSERT_EQ(interactions.editorRequests.size(), 1);
    const EditorRequest request = interactions.editorRequests[0];
    EXPECT_EQ(request.entryId, "e1");
    EXPECT_EQ(request.content, "text");
    EXPECT_EQ(request.date, "2025-03-01 09:15:00");
    EXPECT_EQ(request.entryType, EntryType::Task);
    EXPECT_EQ(request.assignedTo, "Ann");
    EXPECT_TRUE(listedIds().isEmpty()); // nothing saved, nothing reloaded

    interactions.editorResults = {QVariant(true)};
    run(home().cards().openEntry(entryOf("e1")));
    EXPECT_EQ(listedIds(), QStringList({"e1"}));
}

} // namespace
