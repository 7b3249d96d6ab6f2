// The home screen as assistive technology and the keyboard reach it: cards, calendar cells, the
// menus and the focus chain, all read through Qt's accessibility interface.
#include "ui/home/home_screen_fixture.h"

#include "ui/accessibility/keyboard_walk.h"

#include "ui/calendar/calendar_view.h"
#include "ui/common/choice_dialog.h"
#include "ui/editor_screen/editor_screen.h"
#include "ui/home/entry_card_widget.h"
#include "ui/home/entry_list_model.h"
#include "ui/home/entry_list_view.h"
#include "ui/home/home_bottom_bar.h"
#include "ui/home/home_calendar.h"
#include "ui/home/home_title_bar.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

// Qt keeps the returned interface in its own cache, so callers must not delete it. The result is
// null for a null object or one without an interface.
QAccessibleInterface* accessibleOf(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QString nameOf(QAccessibleInterface* item) {
    return item ? item->text(QAccessible::Name) : QStringLiteral("<none>");
}

// Separators carry no command, so they are left out to make the texts comparable with a card's
// list of actions.
QStringList menuTexts(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

// Adds lookups by entry id and by date to the home screen fixture, so that tests need not know
// which row or cell holds what. The lookups ask the accessibility interface afresh on each call,
// because the list and the calendar change under them.
class HomeAccessibilityTest : public HomeScreenTest {
protected:
    QAccessibleInterface* list() const { return accessibleOf(&screen->listView()); }

    // The accessible card of the entry `id`, wherever the list has put it.
    QAccessibleInterface* card(const QString& id) const {
        // Finds the row in the model and takes the list's child of the same number, which relies
        // on children and rows being numbered alike. An unknown id records a failure and returns
        // null.
        const EntryListModel& model = screen->listView().entryModel();
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.entryAt(row).id == id)
                return list()->child(row);
        ADD_FAILURE() << "no card for entry " << id.toStdString();
        return nullptr;
    }

    // Runs `action` of the card of entry `id`, as a screen reader would.
    void act(const QString& id, const QString& action) const {
        // A failed ASSERT leaves only this function, not the test that called it; the caller
        // notices when the effect it waits for does not come.
        QAccessibleInterface* item = card(id);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->actionInterface(), nullptr);
        ASSERT_TRUE(item->actionInterface()->actionNames().contains(action))
            << action.toStdString();
        item->actionInterface()->doAction(action);
    }

    // The accessible cell of `day` in the home calendar.
    QAccessibleInterface* dayCell(const QDate& day) const {
        CalendarView& view = screen->calendar().view();
        // The visible days run in order, seven to a row: the day at place 9 is in row 9 / 7 = 1,
        // column 9 % 7 = 2. A day that is not on show gives null.
        const qsizetype place = view.visibleDays().indexOf(day);
        if (place < 0)
            return nullptr;
        return accessibleOf(&view)->tableInterface()->cellAt(int(place / 7), int(place % 7));
    }

    // Waits until `sql` reads `expected`.
    bool columnBecomes(const QString& sql, const QStringList& expected) const {
        // The query is run again until it matches, because commands write to the database in the
        // background; false means the wait ran out.
        return waitUntil([this, sql, expected] { return column(sql) == expected; });
    }

    // Entry 100 links to entry 200, so 100 opens as an anchor with 200 below it.
    void seedLinkedPair() {
        // The link needs the test server's address, known only at run time, so the content is set
        // by a second statement after the rows exist. Call this before openScreen.
        seed({entryRow("100", "Anchor", "2025-03-03 09:00:00"),
              entryRow("200", "The linked child", "2025-03-02 09:00:00")});
        database.prepareFile({QStringLiteral("UPDATE JOURNAL_ENTRIES SET ENTRYCONTENT = "
                                             "'see %1/entry/200 soon' WHERE ENTRYID = '100'")
                                  .arg(server.baseUrl())});
    }

    void activateWindow() {
        // Qt gives keyboard focus only to widgets of the active window, so tests that read or move
        // the focus call this after openScreen.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Tabs from the first control of the screen until the focus comes back to it; the controls
    // met, in order.
    QList<QWidget*> walkFocusChain() {
        QList<QWidget*> met;
        QWidget* first = &screen->titleBar().notebooksButton();
        first->setFocus(Qt::TabFocusReason);
        // Focus may arrive only after events have run, and a walk begun too early would start from
        // the wrong widget.
        if (!waitUntil([first] { return QApplication::focusWidget() == first; })) {
            ADD_FAILURE() << "the first control takes no focus";
            return met;
        }
        // Ends when a control turns up a second time, when nothing has the focus, or after 60
        // steps at the latest. With 12 controls the thirteenth look finds the first one again and
        // stops.
        for (int step = 0; step < 60; ++step) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused || met.contains(focused))
                break;
            met << focused;
            // A control that keeps Tab for itself holds the focus, so the walk ends there and the
            // controls behind it are missing from the result.
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        return met;
    }

    // Every control of `chain` is named for assistive technology.
    static void expectAllNamed(const QList<QWidget*>& chain) {
        for (QWidget* control : chain) {
            // Trimmed, so that a name made only of blanks counts as no name.
            const QString name = nameOf(accessibleOf(control)).trimmed();
            EXPECT_FALSE(name.isEmpty())
                << control->metaObject()->className() << " " << control->objectName().toStdString();
        }
    }
};

// --- entry cards ---

TEST_F(HomeAccessibilityTest, eachCardReadsItsKindDateAndPreviewAndDescribesItsMarks) {
    // The updates follow the rows they change. Entry 3 holds the word 'null' as its assignee,
    // which must read as nobody.
    seed({entryRow("1", "Morning pages\n  about the sea", "2025-03-09 07:30:00"),
          entryRow("2", "Pay the rent", "2025-03-01 00:00:00", 1, "MONTHLY"),
          "UPDATE JOURNAL_ENTRIES SET ASSIGNED_TO = 'Sam', IS_PINNED = 1 WHERE ENTRYID = '2'",
          entryRow("3", "Buy milk", "2025-03-01 00:00:00", 1),
          "UPDATE JOURNAL_ENTRIES SET ASSIGNED_TO = 'null' WHERE ENTRYID = '3'",
          entryRow("4", "Old noise", "2025-03-02 12:00:00", 0, "NONE", "100000000000000")});
    openScreen();
    // The cluttered entry is listed only while cluttered items are shown.
    QTest::mouseClick(&screen->titleBar().clutterButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return screen->listView().model()->rowCount() == 4; }));
    settle();

    QAccessibleInterface* entries = list();
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->role(), QAccessible::List);
    EXPECT_EQ(entries->text(QAccessible::Name), "Entries");
    EXPECT_EQ(entries->childCount(), 4);

    // The line break and blanks in entry 1 shrink to one space, and a time of midnight is left
    // out, so entry 2 reads "2025-03-01". Entries 2 and 3 are tasks of the same day, but only the
    // repeating one is overdue.
    const struct {
        QString id;
        QString name;
        QString description;
    } cases[] = {
        {"1", "Note, 2025-03-09 07:30:00, Morning pages about the sea", ""},
        {"2", "Task, 2025-03-01, Pay the rent", "Overdue. Pinned. Sent to: Sam"},
        {"3", "Task, 2025-03-01, Buy milk", ""}, // not repeating, so never overdue; no assignee
        {"4", "Note, 2025-03-02 12:00:00, Old noise", "Cluttered"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.id.toStdString());
        QAccessibleInterface* item = card(expected.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name), expected.name);
        EXPECT_EQ(item->text(QAccessible::Description), expected.description);
        EXPECT_EQ(item->parent(), entries);
        // A card and its index must lead to each other; otherwise a screen reader loses its place
        // when it moves through the list.
        EXPECT_EQ(entries->child(entries->indexOfChild(item)), item);
        EXPECT_FALSE(item->rect().isEmpty());
        // Both the rectangle and the hit test use screen coordinates, so the centre of a card must
        // lead back to that card.
        EXPECT_EQ(entries->childAt(item->rect().center().x(), item->rect().center().y()), item);
    }
    // Children are numbered 0 to 3, so 4 is the first index past the end.
    EXPECT_EQ(entries->child(4), nullptr);
}

// The interfaces are taken once and kept while the list changes, as a screen reader may do. An
// interface stands for a row and not for an entry, so it must read whatever the row holds now.
TEST_F(HomeAccessibilityTest, aCardReadsTheEntryItsRowHoldsAfterTheListChanges) {
    seed({entryRow("1", "monday note", "2025-03-03 08:00:00"),
          entryRow("2", "tuesday note", "2025-03-04 08:00:00")});
    openScreen();
    // Newest entries come first, so row 0 is Tuesday's note and row 1 Monday's.
    QAccessibleInterface* first = list()->child(0);
    QAccessibleInterface* second = list()->child(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(nameOf(first), "Note, 2025-03-04 08:00:00, tuesday note");

    // Picking Monday leaves one row: the second card is gone, the first reads Monday's note.
    dayCell(QDate(2025, 3, 3))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitUntil([this] { return screen->listView().model()->rowCount() == 1; }));
    EXPECT_EQ(nameOf(first), "Note, 2025-03-03 08:00:00, monday note");
    // The row is gone, but the held pointer must still answer: it reports itself invalid and reads
    // as empty.
    EXPECT_FALSE(second->isValid());
    EXPECT_EQ(second->text(QAccessible::Name), "");
    EXPECT_EQ(list()->childCount(), 1);
}

TEST_F(HomeAccessibilityTest, theCardsActionsAreItsMenuAndEachRunsItsCommand) {
    seed({entryRow("1", "to pin", "2025-03-05 09:00:00"),
          entryRow("1741600000000000", "to link", "2025-03-04 09:00:00"),
          entryRow("3", "to clutter", "2025-03-03 09:00:00"),
          entryRow("4", "to delete", "2025-03-02 09:00:00"),
          entryRow("5", "to open", "2025-03-01 09:00:00")});
    openScreen();

    // The caller owns the menu. Row 0 is entry 1, the newest.
    std::unique_ptr<QMenu> menu(screen->listView().makeCardMenu(0));
    QStringList expectedActions = menuTexts(*menu);
    expectedActions << QAccessibleActionInterface::setFocusAction();
    // Compared in order: the menu's commands as the menu shows them, then the focus action that
    // only assistive technology sees.
    EXPECT_EQ(card("1")->actionInterface()->actionNames(), expectedActions);

    // Each command gets an entry of its own, so one step's effect cannot pass for another's.
    // "Open" comes last because it puts the editor on top of the list.
    const struct {
        QString action;
        QString id;
        std::function<bool()> done;
    } steps[] = {
        {"Pin/Unpin Entry", "1",
         [this] {
             return column("SELECT IS_PINNED FROM JOURNAL_ENTRIES WHERE ENTRYID = '1'") ==
                    QStringList{"1"};
         }},
        {"Copy Link to Entry", "1741600000000000",
         [this] { return clipboard.text == server.baseUrl() + "/entry/1741600000000000"; }},
        {"Toggle Visibility", "3",
         [this] {
             return column("SELECT SYNC_FLAGS FROM JOURNAL_ENTRIES WHERE ENTRYID = '3'") ==
                    QStringList{"100000000000000"};
         }},
        {"Open", "5",
         [this] {
             auto* editor = qobject_cast<EditorScreen*>(navigator->top());
             return editor && editor->parameters().entryId == std::optional<QString>("5");
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action.toStdString());
        // The card is looked up by id at this moment, since an earlier step may have moved or
        // removed rows.
        act(step.id, step.action);
        EXPECT_TRUE(waitUntil(step.done));
        settle();
    }
    // Closes the editor that the "Open" step left on top, so that deleting starts from the home
    // screen.
    navigator->pop(false);
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));

    act("4", "Delete Entry");
    // Deleting asks first; nothing is expected in the database until the dialog is answered.
    ChoiceDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Delete Entry?");
    answerDialog(dialog, "Delete");
    // The row stays in the table and is only marked as hidden, which is why the query can still
    // find it.
    EXPECT_TRUE(columnBecomes("SELECT ISHIDDEN FROM JOURNAL_ENTRIES WHERE ENTRYID = '4'", {"1"}));
}

TEST_F(HomeAccessibilityTest, showLinkedEntriesOpensTheCardAsAnAnchor) {
    seedLinkedPair();
    openScreen();
    act("100", "Show Linked Entries");
    // The trail fills once the drill-down has happened, so it is the signal to wait for; the list
    // is read after that.
    ASSERT_TRUE(waitUntil([this] { return !screen->controller().trail().breadcrumbTrail().isEmpty(); }));
    settle();
    EXPECT_EQ(navigator->depth(), 1);
    // Entry 100 has left the list to become the anchor, and only the entry it links to remains.
    ASSERT_EQ(list()->childCount(), 1);
    EXPECT_EQ(nameOf(list()->child(0)), "Note, 2025-03-02 09:00:00, The linked child");

    // The anchor is a card of its own with the same commands, but no second drill-down.
    auto* anchor = screen->findChild<EntryCardWidget*>(QStringLiteral("anchorCard"));
    ASSERT_NE(anchor, nullptr);
    QAccessibleInterface* item = accessibleOf(anchor);
    EXPECT_EQ(
        item->text(QAccessible::Name),
        QStringLiteral("Note, 2025-03-03 09:00:00, see %1/entry/200 soon").arg(server.baseUrl()));
    QStringList expected{"Open", "Pin/Unpin Entry", "Copy Link to Entry", "Toggle Visibility",
                         "Delete Entry"};
    // Only the first five actions are compared, so the widget may add its own after them. The next
    // check therefore looks through the whole list for the command that must not be there.
    EXPECT_EQ(item->actionInterface()->actionNames().mid(0, expected.size()), expected);
    EXPECT_FALSE(item->actionInterface()->actionNames().contains("Show Linked Entries"));
    std::unique_ptr<QMenu> menu(anchor->makeMenu());
    EXPECT_EQ(menuTexts(*menu), expected);
    item->actionInterface()->doAction("Pin/Unpin Entry");
    EXPECT_TRUE(
        columnBecomes("SELECT IS_PINNED FROM JOURNAL_ENTRIES WHERE ENTRYID = '100'", {"1"}));
}

TEST_F(HomeAccessibilityTest, theKeyboardReachesACardAndItsMenu) {
    seed({entryRow("1", "older", "2025-03-01 09:00:00"),
          entryRow("2", "newer", "2025-03-02 09:00:00")});
    openScreen();
    activateWindow();
    EntryListView& view = screen->listView();

    // A screen reader's "focus" on the second card moves the keyboard there.
    card("1")->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    ASSERT_TRUE(waitUntil([&view] { return view.hasFocus(); }));
    // Entry 1 is the older one, so it sits in row 1, below entry 2.
    EXPECT_EQ(view.currentIndex().row(), 1);
    EXPECT_TRUE(card("1")->state().focused);
    EXPECT_FALSE(card("2")->state().focused);
    // Up moves from row 1 to row 0, and the focused state has to follow to entry 2.
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_TRUE(card("2")->state().focused);

    // The menu key opens the current card's menu.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
    // The test goes on only when this returns, so the menu has to open without blocking; a nested
    // event loop would hold the test here.
    QApplication::sendEvent(view.viewport(), &menuKey);
    ASSERT_TRUE(waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_EQ(menuTexts(*popup).first(), "Open");
    // An open popup takes the keyboard, so it must be gone before Return is meant for the card.
    QTest::keyClick(popup, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));

    // Enter opens the current card.
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 2; }));
    auto* editor = qobject_cast<EditorScreen*>(navigator->top());
    ASSERT_NE(editor, nullptr);
    // Entry 2 is expected because Up made its row the current one.
    EXPECT_EQ(editor->parameters().entryId, std::optional<QString>("2"));
}

// --- calendar ---

TEST_F(HomeAccessibilityTest, calendarCellsReadTheDateAndTheDaysMarks) {
    // Gives 3 March a note and a task, 5 March a task only, and 6 March a one-time reminder that
    // is active and shown on the calendar.
    seed({entryRow("1", "a note", "2025-03-03 08:00:00"),
          entryRow("2", "a task", "2025-03-03 09:00:00", 1),
          entryRow("3", "only a task", "2025-03-05 09:00:00", 1),
          "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, RECURRENCE_RULE, "
          "TARGET_YEAR, TARGET_MONTH, TARGET_DAY, IS_ACTIVE, SHOW_ON_CALENDAR) VALUES ('9001', "
          "'Dentist', '', 8, 0, 'ONCE', 2025, 3, 6, 1, 1)"});
    openScreen();
    QAccessibleInterface* calendar = accessibleOf(&screen->calendar().view());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->role(), QAccessible::Table);
    EXPECT_EQ(calendar->text(QAccessible::Name), "Calendar");

    // The marks follow the date in a fixed order, notes before tasks. The fixture's clock stands
    // at 10 March 2025, so that cell reads "today", and the 11th shows a day with no marks.
    const struct {
        QDate day;
        QString name;
    } cases[] = {
        {QDate(2025, 3, 3), "Monday, 3 March 2025, notes, tasks"},
        {QDate(2025, 3, 5), "Wednesday, 5 March 2025, tasks"},
        {QDate(2025, 3, 6), "Thursday, 6 March 2025, reminders"},
        {QDate(2025, 3, 10), "Monday, 10 March 2025, today"},
        {QDate(2025, 3, 11), "Tuesday, 11 March 2025"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.day.toString().toStdString());
        QAccessibleInterface* cell = dayCell(expected.day);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->text(QAccessible::Name), expected.name);
    }

    // Pressing a cell picks its day, as a tap does, and the cell then reads as selected.
    dayCell(QDate(2025, 3, 5))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitUntil([this] { return screen->controller().list().selectedDay().has_value(); }));
    settle();
    // 5 March holds one entry, so the list is filtered down to a single row.
    EXPECT_EQ(screen->listView().model()->rowCount(), 1);
    QAccessibleInterface* picked = dayCell(QDate(2025, 3, 5));
    EXPECT_EQ(picked->text(QAccessible::Name), "Wednesday, 5 March 2025, tasks, selected");
    EXPECT_TRUE(picked->state().selected);
    ASSERT_EQ(calendar->tableInterface()->selectedCells().size(), 1);
    // Compares pointers: the table must hand out the same interface for a cell whichever way it is
    // asked.
    EXPECT_EQ(calendar->tableInterface()->selectedCells().first(), picked);
}

// --- title bar ---

TEST_F(HomeAccessibilityTest, moreOptionsOpensItsMenuFromItsActionsAndTheKeyboard) {
    openScreen();
    activateWindow();
    QToolButton& more = screen->titleBar().moreButton();
    QAccessibleInterface* button = accessibleOf(&more);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), "More Options");
    EXPECT_TRUE(button->state().hasPopup);
    QAccessibleActionInterface* actions = button->actionInterface();
    ASSERT_NE(actions, nullptr);

    // Three ways to open the same menu: two accessibility actions and the space key on the focused
    // button.
    const struct {
        QString how;
        std::function<void()> open;
    } ways[] = {
        {"ShowMenu",
         [actions] { actions->doAction(QAccessibleActionInterface::showMenuAction()); }},
        {"Press", [actions] { actions->doAction(QAccessibleActionInterface::pressAction()); }},
        {"Space",
         [&more] {
             more.setFocus(Qt::TabFocusReason);
             QTest::keyClick(&more, Qt::Key_Space);
         }},
    };
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how.toStdString());
        QMenu& menu = screen->titleBar().moreMenu();
        EXPECT_TRUE(keyboard::opensMenu(menu, way.open));
        // The menu must be closed before the next way is tried, or that one would find it open
        // already.
        EXPECT_TRUE(waitUntil([&menu] { return !menu.isVisible(); }));
    }
}

TEST_F(HomeAccessibilityTest, theKeyboardAndTheButtonsMenuReachTheDeepSearch) {
    openScreen();
    activateWindow();
    HomeTitleBar& bar = screen->titleBar();
    QToolButton& search = bar.searchButton();
    EXPECT_FALSE(nameOf(accessibleOf(&search)).isEmpty());
    EXPECT_TRUE(accessibleOf(&search)->text(QAccessible::Description).contains("Shift+Enter"));

    // The keypad's key is Key_Enter and arrives with the keypad modifier beside Shift, so a
    // handler that looks for Key_Return or for exactly Shift would miss it. The menu cases go by
    // position, 0 for the plain and 1 for the deep search.
    const struct {
        QString how;
        std::function<void()> press;
        bool deep;
    } cases[] = {
        {"Enter", [&search] { QTest::keyClick(&search, Qt::Key_Return); }, false},
        {"Shift+Enter", [&search] { QTest::keyClick(&search, Qt::Key_Return, Qt::ShiftModifier); },
         true},
        {"Shift+keypad Enter",
         [&search] {
             QTest::keyClick(&search, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
         },
         true},
        {"menu: Search", [&bar] { bar.searchMenu().actions().at(0)->trigger(); }, false},
        {"menu: Deep Search", [&bar] { bar.searchMenu().actions().at(1)->trigger(); }, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.how.toStdString());
        each.press();
        ASSERT_TRUE(waitUntil([this] { return screen->controller().list().isSearching(); }));
        EXPECT_EQ(screen->controller().list().isDeepSearch(), each.deep);
        // Escape leaves the search and gives the button back.
        QTest::keyClick(&bar.searchField(), Qt::Key_Escape);
        // The search has to end before the next case; otherwise its wait would pass at once on the
        // old search.
        ASSERT_TRUE(waitUntil([this] { return !screen->controller().list().isSearching(); }));
        settle();
    }

    // Also confirms the order that the positions 0 and 1 above rely on.
    EXPECT_EQ(menuTexts(bar.searchMenu()), QStringList({"Search", "Deep Search (incl. hidden)"}));
    // The menu key on the button opens that menu.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, search.rect().center(),
                              search.mapToGlobal(search.rect().center()));
    QApplication::sendEvent(&search, &menuKey);
    ASSERT_TRUE(waitUntil([&bar] { return bar.searchMenu().isVisible(); }));
    // Closes the popup so that it does not outlive the test.
    bar.searchMenu().close();
}

// --- focus chain ---

TEST_F(HomeAccessibilityTest, tabWalksEveryControlAndEachHasAName) {
    seed({entryRow("1", "a note", "2025-03-03 08:00:00")});
    openScreen();
    activateWindow();

    const QList<QWidget*> chain = walkFocusChain();
    expectAllNamed(chain);
    HomeTitleBar& bar = screen->titleBar();
    HomeBottomBar& bottom = screen->bottomBar();
    // Checks only that these controls are in the chain; their order is not compared, and more
    // controls may be there.
    for (QWidget* expected : std::initializer_list<QWidget*>{
             &bar.notebooksButton(), &bar.searchButton(), &bar.savedUrlsButton(),
             &bar.clutterButton(), &bar.clearFilterButton(), &bar.syncButton(), &bar.moreButton(),
             &screen->calendar().view(), &screen->listView(), &bottom.journalButton(),
             &bottom.tasksButton(), &bottom.remindersButton()})
        EXPECT_TRUE(chain.contains(expected)) << expected->metaObject()->className() << " "
                                              << nameOf(accessibleOf(expected)).toStdString();

    // While searching, the field and its buttons take the title bar's place.
    QTest::keyClick(&bar.searchButton(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return screen->controller().list().isSearching(); }));
    settle();
    // The walk starts at the notebooks button again, so that button must still take the focus
    // while searching.
    const QList<QWidget*> searching = walkFocusChain();
    expectAllNamed(searching);
    for (QWidget* expected : std::initializer_list<QWidget*>{
             &bar.searchField(), &bar.saveNotebookButton(), &bar.closeSearchButton()})
        EXPECT_TRUE(searching.contains(expected)) << nameOf(accessibleOf(expected)).toStdString();
    // The search button is replaced by the field and must not remain as a hidden stop for Tab.
    EXPECT_FALSE(searching.contains(&bar.searchButton()));
}

TEST_F(HomeAccessibilityTest, aDrillDownKeepsEveryControlReachableAndNamed) {
    seedLinkedPair();
    openScreen();
    activateWindow();
    // Shift+Enter on a card opens it as the anchor.
    EntryListView& view = screen->listView();
    view.setFocus();
    // Row 0 is entry 100, the newer of the pair and the one that holds the link.
    view.setCurrentIndex(view.model()->index(0, 0));
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([this] { return !screen->controller().trail().breadcrumbTrail().isEmpty(); }));
    settle();

    const QList<QWidget*> chain = walkFocusChain();
    expectAllNamed(chain);
    // The trail's icons (the anchor, the marks between crumbs) are read by their meaning.
    for (const QLabel* label : screen->findChildren<QLabel*>()) {
        // Labels that show text have a null pixmap, so this picks out the visible images only.
        if (label->isVisible() && !label->pixmap().isNull()) {
            EXPECT_FALSE(accessibleOf(const_cast<QLabel*>(label))->text(QAccessible::Name).isEmpty())
                << "an unnamed image in " << label->parentWidget()->metaObject()->className();
        }
    }
    auto* anchor = screen->findChild<EntryCardWidget*>(QStringLiteral("anchorCard"));
    ASSERT_NE(anchor, nullptr);
    // The anchor is a widget outside the list, so it needs a Tab stop of its own.
    EXPECT_TRUE(chain.contains(anchor));
    EXPECT_TRUE(chain.contains(&view));

    // Enter on the anchor opens it; Escape first goes back up the trail.
    anchor->setFocus(Qt::TabFocusReason);
    QTest::keyClick(anchor, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 2; }));
    auto* editor = qobject_cast<EditorScreen*>(navigator->top());
    ASSERT_NE(editor, nullptr);
    // The anchor opens its own entry, 100, and not the linked one listed below it.
    EXPECT_EQ(editor->parameters().entryId, std::optional<QString>("100"));
    navigator->pop(false);
    // Escape must reach the home screen, so the editor has to be gone first.
    ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 1; }));
    // From the list, where the keyboard usually is.
    view.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&view, Qt::Key_Escape);
    // An empty trail means that the drill-down has been left and the plain list is back.
    EXPECT_TRUE(waitUntil([this] { return screen->controller().trail().breadcrumbTrail().isEmpty(); }));
}

} // namespace
