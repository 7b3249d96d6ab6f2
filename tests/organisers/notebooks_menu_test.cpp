/*
 * Drives the notebooks menu against a real database and a scripted server: opening loads the list
 * and starts a sync, and a successful sync loads the list again. Choosing a notebook hands its
 * query to a callback and asks for the menu to close. Deleting asks first, then marks the row,
 * reloads and syncs. The work that opening starts runs in the menu's task set, so tests wait for
 * that set to be idle before they look at the list. Failures are printed to the console and leave
 * the list as it was.
 */
#include "organisers/virtual_notebooks_menu_controller.h"
#include "organisers_fixture.h"

namespace {

class NotebooksMenuTest : public OrganisersTest {
protected:
    NotebooksMenuTest() {
        QObject::connect(&menu, &VirtualNotebooksMenuController::changed, [this] { ++changes; });
        QObject::connect(&menu, &VirtualNotebooksMenuController::closeRequested,
                         [this] { ++closeRequests; });
    }

    // Returns only after the first load, the sync and the reload that a successful sync starts
    // have all ended.
    void openAndSettle() {
        menu.open();
        settle();
    }
    // Idle also covers tasks started by running tasks, so one wait is enough for a load that
    // follows a sync.
    void settle() { run(menu.tasks().idle()); }
    QStringList listedNames() const {
        QStringList names;
        for (const VirtualNotebook& notebook : menu.notebooks())
            names.append(notebook.name);
        return names;
    }
    // Throws for a name that is not listed, which fails the test at the lookup instead of going on
    // with a wrong notebook.
    const VirtualNotebook& listed(const QString& name) const {
        for (const VirtualNotebook& notebook : menu.notebooks())
            if (notebook.name == name)
                return notebook;
        throw std::runtime_error("not listed");
    }

    // Declared before the menu because the menu's callback appends to it; it is therefore built
    // earlier and destroyed later.
    QList<NotebookQuery> selected;
    VirtualNotebooksMenuController menu{
        OrganiserServices{database.query(), *graph.journal, *clock}, asker,
        [this](const NotebookQuery& query) { selected.append(query); }};
    int changes = 0;
    int closeRequests = 0;
};

TEST_F(NotebooksMenuTest, listsTheNotebooksNotDeletedBySortOrderAndAppliesTheChosenQuery) {
    // The sort orders -2, 1, 3 and 5 give First, Tasks only, Other type, Later. "Gone" has 0 and
    // would come second if deleted rows were not left out.
    insertNotebooks({
        {"1", "Later", R"({"searchText":"b","includeTags":[],"excludeTags":[],"entryType":0})", 5},
        {"2", "Gone", "{}", 0, 1},
        {"3", "First", std::nullopt, -2}, // NULL payload
        {"4", "Tasks only", R"({"entryType":1})", 1},
        {"5", "Other type", R"({"entryType":2})", 3},
    });
    // The menu counts as loading from its construction, before open() is called.
    EXPECT_TRUE(menu.isLoading());
    openAndSettle();
    EXPECT_FALSE(menu.isLoading());
    EXPECT_EQ(listedNames(), (QStringList{"First", "Tasks only", "Other type", "Later"}));

    menu.applyNotebook(listed("Tasks only"));
    menu.applyNotebook(listed("First"));
    menu.applyNotebook(listed("Other type"));
    ASSERT_EQ(selected.size(), 3);
    EXPECT_EQ(selected[0].listedEntryType(), EntryType::Task);
    EXPECT_EQ(selected[0].searchText, std::nullopt);
    // A NULL payload gives the default query, which sets no restriction, and not an error.
    EXPECT_EQ(selected[1], NotebookQuery{});
    // Type 2 is no known entry type; the notebook can still be chosen, but its query names no type
    // to list.
    EXPECT_EQ(selected[2].listedEntryType(), std::nullopt);
    EXPECT_EQ(closeRequests, 3);
}

TEST_F(NotebooksMenuTest, notebooksOfEqualSortOrderComeInTheDatabasesOrder) {
    // Inserted so that neither the id nor the name would give the same order.
    insertNotebooks({{"9", "Beta"}, {"1", "Gamma"}, {"5", "Alpha"}});
    openAndSettle();
    // SQL leaves the order of equal sort values open, so the expected list comes from the database
    // itself and not from fixed names.
    const QStringList databaseOrder = column(
        "SELECT NAME FROM VIRTUAL_NOTEBOOKS WHERE ISDELETED = 0 ORDER BY SORT_ORDER ASC");
    EXPECT_EQ(listedNames(), databaseOrder);
    EXPECT_EQ(databaseOrder.size(), 3);
}

TEST_F(NotebooksMenuTest, oneMalformedRowFailsTheWholeLoadAndTheMenuKeepsItsPreviousList) {
    // Two payloads have a wrong member type, one is cut off and one is an array instead of an
    // object.
    const char* const badPayloads[] = {R"({"entryType":1.0})", R"({"entryType":"1"})",
                                       R"({"searchText":"unclosed")", R"(["searchText"])"};
    insertNotebooks({{"1", "Good"}});
    openAndSettle();
    ASSERT_EQ(listedNames(), QStringList{"Good"});
    int bad = 0;
    for (const char* payload : badPayloads) {
        const QString id = QStringLiteral("bad%1").arg(++bad);
        insertNotebooks({{id, "Bad", QString::fromUtf8(payload)}});
        // Loads directly instead of opening again, so no further sync takes part and each round
        // makes exactly one load attempt.
        run(menu._loadNotebooks());
        EXPECT_EQ(listedNames(), QStringList{"Good"}) << payload;
        EXPECT_FALSE(menu.isLoading()) << payload;
        // The captured console keeps the lines of earlier rounds, so the count must grow by one
        // each time: 1, 2, 3, 4.
        EXPECT_EQ(console.linesStartingWith("Error loading notebooks: ").size(), bad) << payload;
        // Removes this round's row so that the next failure can come only from the next payload.
        prepare({"DELETE FROM VIRTUAL_NOTEBOOKS WHERE NOTEBOOK_ID = '" + id + "'"});
    }

    // A menu that opens on a bad row starts and stays empty.
    insertNotebooks({{"bad", "Bad", R"({"entryType":"1"})"}});
    VirtualNotebooksMenuController fresh(
        OrganiserServices{database.query(), *graph.journal, *clock}, asker, nullptr);
    fresh.open();
    run(fresh.tasks().idle());
    EXPECT_TRUE(fresh.notebooks().isEmpty());
    EXPECT_FALSE(fresh.isLoading());
}

TEST_F(NotebooksMenuTest, everyOpeningSyncsOnceAndASuccessfulSyncLoadsAgain) {
    insertNotebooks({{"1", "Local"}});
    // The reply carries QueryPayload as JSON text inside a JSON string, the same form the column
    // holds. The expected Task type below shows that it was stored and parsed again.
    expectSuccessfulSync(R"([{"NotebookID":"srv1","Name":"From server",)"
                         R"("QueryPayload":"{\"entryType\":1}","Icon":"","SortOrder":1,)"
                         R"("UpdatedAt":"2025-03-09T10:00:00","IsDeleted":false}])");
    openAndSettle();
    EXPECT_EQ(syncRequests(), 1);
    // The server's notebook can be listed only by the load after the sync, since the table held
    // just "Local" when the menu opened.
    EXPECT_EQ(listedNames(), (QStringList{"Local", "From server"}));
    EXPECT_EQ(listed("From server").query.listedEntryType(), EntryType::Task);

    // The next opening is a new menu: one more sync. The server fails it; the list stays as
    // loaded and nothing is shown.
    VirtualNotebooksMenuController second(
        OrganiserServices{database.query(), *graph.journal, *clock}, asker, nullptr);
    second.open();
    run(second.tasks().idle());
    EXPECT_EQ(syncRequests(), 2);
    EXPECT_EQ(second.notebooks().size(), 2);
    EXPECT_TRUE(asker.briefs.isEmpty());
}

TEST_F(NotebooksMenuTest, deletingAsksFirstAndOnlyDeleteMarksTheRowDeletedAndDirty) {
    insertNotebooks({{"1", "Work \"Q1\""}, {"2", "Home"}});
    logIn();
    openAndSettle();
    const QStringList columns = {"ISDELETED", "ISDIRTY", "UPDATEDAT"};
    // Deleted flag, dirty flag and time as insertNotebooks writes them, joined in the order of the
    // columns above.
    const QString untouched = "0|0|2025-01-01T08:00:00";

    // Cancel, then closing the dialog without a button.
    asker.answers = {0, std::nullopt};
    run(menu._deleteNotebook(listed("Work \"Q1\"")));
    run(menu._deleteNotebook(listed("Work \"Q1\"")));
    settle();
    EXPECT_EQ(storedRow("VIRTUAL_NOTEBOOKS", "NOTEBOOK_ID", "1", columns), untouched);
    ASSERT_EQ(asker.questions.size(), 2);
    const ChoiceQuestion& question = asker.questions.first();
    EXPECT_EQ(question.title, "Delete Notebook?");
    EXPECT_EQ(question.text, "Are you sure you want to remove \"Work \"Q1\"\"? This will not "
                             "delete your journal entries, only the saved search lens.");
    ASSERT_EQ(question.buttons.size(), 2);
    EXPECT_EQ(question.buttons[0].label, "Cancel");
    EXPECT_EQ(question.buttons[1].label, "Delete");
    EXPECT_EQ(question.buttons[1].role, ChoiceButton::Role::Destructive);
    // Opening has already made a sync request, so only the difference after the deletion is
    // checked.
    const int syncsBefore = syncRequests();

    asker.answers = {1};
    run(menu._deleteNotebook(listed("Work \"Q1\"")));
    settle();
    // The row is kept and flagged deleted and dirty with the current time, so that a sync can
    // still pass the deletion on; removing it would lose that.
    EXPECT_EQ(storedRow("VIRTUAL_NOTEBOOKS", "NOTEBOOK_ID", "1", columns), "1|1|" + kNowText);
    EXPECT_EQ(storedRow("VIRTUAL_NOTEBOOKS", "NOTEBOOK_ID", "2", columns), untouched);
    EXPECT_EQ(listedNames(), QStringList{"Home"});
    EXPECT_EQ(syncRequests(), syncsBefore + 1);
    EXPECT_TRUE(asker.briefs.isEmpty());
}

TEST_F(NotebooksMenuTest, aFailedDeletePrintsItsErrorAndLeavesTheList) {
    insertNotebooks({{"1", "Work"}});
    openAndSettle();
    // Deleting a notebook is an UPDATE of its flags, so the trigger guards updates. It is created
    // after the menu has settled, so the opening is not disturbed.
    prepare({"CREATE TRIGGER refuse BEFORE UPDATE ON VIRTUAL_NOTEBOOKS "
             "BEGIN SELECT RAISE(ABORT, 'read-only'); END"});
    const int changesBefore = changes;
    const int syncsBefore = syncRequests();
    asker.answers = {1};
    run(menu._deleteNotebook(listed("Work")));
    settle();
    EXPECT_EQ(console.linesStartingWith("Error deleting notebook: ").size(), 1);
    EXPECT_TRUE(console.linesStartingWith("Error deleting notebook: ").value(0).contains("read-only"));
    EXPECT_EQ(listedNames(), QStringList{"Work"});
    EXPECT_EQ(changes, changesBefore); // not reloaded
    EXPECT_EQ(syncRequests(), syncsBefore);
    EXPECT_TRUE(asker.briefs.isEmpty());
}

TEST_F(NotebooksMenuTest, aMenuClosedWhileItsLoadRunsIsLeftAlone) {
    insertNotebooks({{"1", "Work"}});
    expectSuccessfulSync();
    // Holds the database thread so that the load cannot finish before close(). The order matters:
    // gate, open, close, release. Without the gate the load might be done before the menu closes.
    DatabaseGate gate(database.database());
    menu.open();
    // Taken after open(), so a change signalled while opening is not counted against the closed
    // menu.
    const int changesAtClose = changes;
    menu.close();
    gate.release();
    settle();
    EXPECT_EQ(changes, changesAtClose);
    EXPECT_TRUE(menu.notebooks().isEmpty());
    // The finished load does not touch a closed menu at all, so even the loading flag keeps its
    // value.
    EXPECT_TRUE(menu.isLoading());
    // The sync that had started still ran to its end.
    EXPECT_EQ(syncRequests(), 1);
    // The queued reply was used up, so the request was really answered.
    EXPECT_EQ(server.pendingReplies(), 0);
}

} // namespace
