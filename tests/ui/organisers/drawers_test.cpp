/*
 * Drives the two home screen drawers, notebooks and quick links, through clicks, keys and
 * accessible actions, then checks the result in widgets, database rows, recorded server requests
 * and launched addresses. The fixture's helpers open a drawer and wait for its controller's tasks
 * to go idle, so a test starts from a loaded list. Closing is checked by watching a QPointer turn
 * null, which is why tests take one before the step that closes the drawer. Sync counts are
 * compared with a number taken earlier, as the server's record only grows during a test.
 */
#include "ui/home/home_screen_fixture.h"

#include "organisers/url_drawer_controller.h"
#include "organisers/virtual_notebooks_menu_controller.h"
#include "support/notifier_doubles.h"
#include "support/run_task.h"
#include "ui/accessibility/keyboard_walk.h"
#include "ui/common/choice_dialog.h"
#include "ui/home/home_title_bar.h"
#include "ui/organisers/add_url_dialog.h"
#include "ui/organisers/drawer_header.h"
#include "ui/organisers/drawer_host.h"
#include "ui/organisers/drawer_list.h"
#include "ui/organisers/drawer_list_view.h"
#include "ui/organisers/home_organisers.h"
#include "ui/organisers/save_notebook_dialog.h"
#include "ui/organisers/timeline_drawer.h"
#include "ui/organisers/url_drawer.h"
#include "ui/organisers/virtual_notebooks_menu.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QToolButton>

namespace {

// The home screen with its drawers; they slide in at once.
class DrawersTest : public HomeScreenTest {
protected:
    // The duration is set on the class, not on one host, so it holds for every host until changed.
    // With 0 a drawer stands at its final place at once and clicks aimed at its geometry land; the
    // destructor sets 180 so later tests don't inherit the 0.
    DrawersTest() { DrawerHost::setSlideDuration(0); }
    ~DrawersTest() override {
        DrawerHost::setSlideDuration(180);
        // A test that stops at a failed ASSERT can leave one of these dialogs open. They are
        // top-level widgets, so they are looked up by type and deleted here, before the base
        // fixture's own destructor runs.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<SaveNotebookDialog*>(top) || qobject_cast<AddUrlDialog*>(top))
                delete top;
    }

    HomeOrganisers& organisers() { return screen->organisers(); }
    // Counts the sync requests recorded so far in this test, including those made while the screen
    // opened. Callers therefore compare with an earlier count instead of an absolute number.
    int syncRequests() const {
        int count = 0;
        for (const RecordedRequest& request : server.requests())
            count += request.path == "/MobileSync.aspx/SYNCDATABASE" ? 1 : 0;
        return count;
    }

    // Clicks the book button and waits until the notebooks have loaded and the sync has ended.
    TimelineDrawer& openNotebooks() {
        // The button toggles, so no notebooks drawer may be open when this helper is called: a
        // second press would close it. The drawer is asked for straight after the click, which
        // means the click handler has to create it before returning.
        QTest::mouseClick(&screen->titleBar().notebooksButton(), Qt::LeftButton);
        TimelineDrawer* drawer = organisers().notebooksDrawer();
        EXPECT_NE(drawer, nullptr);
        // Without this wait the list could still show its progress indicator, and the sync request
        // of this opening might not be recorded yet when the caller counts.
        testsupport::runTask(drawer->menu().controller().tasks().idle());
        return *drawer;
    }
    // Works as openNotebooks() does, with the same condition that the drawer is not open yet, but
    // waits for the link controller's tasks.
    UrlDrawer& openQuickLinks() {
        QTest::mouseClick(&screen->titleBar().savedUrlsButton(), Qt::LeftButton);
        UrlDrawer* drawer = organisers().quickLinksDrawer();
        EXPECT_NE(drawer, nullptr);
        testsupport::runTask(drawer->controller().tasks().idle());
        return *drawer;
    }
    // Waits until the widget is deleted (a closed drawer is released). Outside a running event
    // loop Qt delivers a deferred delete only when asked to, as the application's loop would.
    static bool released(const QPointer<QWidget>& widget) {
        // The pointer is taken by reference so that each round sees its present value. Each round
        // first delivers the pending deferred deletes of all objects, then looks whether the
        // widget is gone; false means it was still alive when the wait ran out.
        return waitUntil([&widget] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return widget.isNull();
        });
    }
    static QStringList rowTitles(const DrawerList& list) {
        QStringList titles;
        for (const DrawerItem& row : list.rows())
            titles.append(row.title);
        return titles;
    }
    // Clicks the middle of a row's title, or its bin, where they are painted.
    static void clickRow(const DrawerList& list, int row) {
        // The row has to be scrolled into view first: geometryOf() is then asked for the place
        // where the row is now painted, and the click goes to the viewport at that point.
        list.view().scrollTo(list.view().model()->index(row, 0));
        QTest::mouseClick(list.view().viewport(), Qt::LeftButton, {},
                          list.view().geometryOf(row).title.center());
    }
    static void clickBin(const DrawerList& list, int row) {
        list.view().scrollTo(list.view().model()->index(row, 0));
        QTest::mouseClick(list.view().viewport(), Qt::LeftButton, {},
                          list.view().geometryOf(row).bin.center());
    }
    // What a screen reader reads for the row.
    static QString accessibleNameOfRow(const DrawerList& list, int row) {
        // A missing interface gives a text that no row is expected to have, so the comparison in
        // the test fails with a readable value instead of a null access.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&list.view());
        QAccessibleInterface* item = face ? face->child(row) : nullptr;
        return item ? item->text(QAccessible::Name) : QStringLiteral("<no interface>");
    }
    // Polls the top-level widgets for a visible one of the given type. Returns null when none
    // shows up in time, so callers assert on the result before using it. The dialog stays owned by
    // whoever made it.
    template <typename Dialog> Dialog* waitForTopLevel() {
        Dialog* found = nullptr;
        waitUntil([&found] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<Dialog*>(top); dialog && dialog->isVisible())
                    found = dialog;
            return found != nullptr;
        });
        return found;
    }
    // Every button and field under `root` that a person can reach, without an accessible name.
    static QStringList unnamedControls(QWidget* root) {
        QStringList unnamed;
        QList<QWidget*> controls;
        for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
            controls.append(button);
        for (QLineEdit* field : root->findChildren<QLineEdit*>())
            controls.append(field);
        for (QWidget* control : controls) {
            // Visibility is judged relative to the root: a control hidden on its own or by a
            // parent below the root is skipped, while the root itself need not be on screen.
            if (!control->isVisibleTo(root))
                continue;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
            if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
                unnamed.append(control->metaObject()->className() + QStringLiteral(" ") +
                               control->objectName());
        }
        // The painted rows of a drawer's list, each with both of its actions.
        for (DrawerListView* view : root->findChildren<DrawerListView*>()) {
            if (!view->isVisibleTo(root))
                continue;
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
            if (!list || list->text(QAccessible::Name).trimmed().isEmpty())
                unnamed.append(QStringLiteral("DrawerListView"));
            // Rows are painted, not widgets, so findChildren() can't see them and they are reached
            // through the list's interface. A list without an interface is reported once above and
            // its rows are skipped. A row counts as unnamed if its name is blank, or if its delete
            // action is missing or has no description.
            for (int i = 0; list && i < list->childCount(); ++i) {
                QAccessibleInterface* row = list->child(i);
                QAccessibleActionInterface* actions = row ? row->actionInterface() : nullptr;
                if (!row || row->text(QAccessible::Name).trimmed().isEmpty() || !actions ||
                    actions->localizedActionDescription(DrawerListView::kDeleteAction).isEmpty())
                    unnamed.append(QStringLiteral("drawer row %1").arg(i));
            }
        }
        return unnamed;
    }
    // The rows are chosen so that each condition matters. Entries 1 and 2 contain "report", but
    // only entry 1 also passes the type filter of n1. SORT_ORDER puts n2 (0) before n1 (1), so row
    // 0 is "Everything" and row 1 is "Report tasks". n3 is marked deleted and must not be listed,
    // which leaves two rows.
    void seedNotebooks() {
        seed({entryRow("1", "quarterly report", "2025-03-03 10:00:00", 1),
              entryRow("2", "report of the trip", "2025-03-04 10:00:00", 0),
              entryRow("3", "groceries", "2025-03-05 10:00:00", 1),
              "INSERT INTO VIRTUAL_NOTEBOOKS (NOTEBOOK_ID, NAME, QUERY_PAYLOAD, ICON, SORT_ORDER, "
              "UPDATEDAT, ISDIRTY, ISDELETED) VALUES "
              "('n1', 'Report tasks', '{\"searchText\":\"report\",\"includeTags\":[],"
              "\"excludeTags\":[],\"entryType\":1}', '', 1, '2025-03-01T08:00:00', 0, 0), "
              "('n2', '<b>Everything</b> & more', NULL, '', 0, '2025-03-01T08:00:00', 0, 0), "
              "('n3', 'Old', '{}', '', 2, '2025-03-01T08:00:00', 0, 1)"});
    }
};

TEST_F(DrawersTest, theBookButtonOpensTheNotebooksDrawerAndEveryOpeningSyncsOnce) {
    seedNotebooks();
    preferences->setInt(prefkeys::kCurrentUserId, 7); // the server answers 500: syncs fail
    openScreen();
    // Taken after the screen has opened, so that requests made by the opening itself don't count
    // as the drawer's.
    const int syncsBefore = syncRequests();

    TimelineDrawer& drawer = openNotebooks();
    EXPECT_EQ(syncRequests(), syncsBefore + 1);
    EXPECT_EQ(drawer.header().title().text(), "Jotvale");
    EXPECT_EQ(drawer.settingsButton().text(), "Settings");
    // Page 2 is the one with the rows; page 0 is the progress indicator. The failed sync must not
    // keep the loaded notebooks from being shown.
    EXPECT_EQ(drawer.menu().list().currentIndex(), 2);
    // Names are plain text, never markup.
    EXPECT_EQ(rowTitles(drawer.menu().list()), (QStringList{"<b>Everything</b> & more", "Report tasks"}));
    EXPECT_EQ(accessibleNameOfRow(drawer.menu().list(), 0), "<b>Everything</b> & more");
    EXPECT_TRUE(unnamedControls(&drawer).isEmpty()) << unnamedControls(&drawer).join(", ").toStdString();

    // Escape closes and releases it; the next opening is a new drawer with its own sync.
    QPointer<QWidget> first = &drawer;
    QTest::keyClick(organisers().openHost(), Qt::Key_Escape);
    EXPECT_TRUE(released(first));
    TimelineDrawer& second = openNotebooks();
    EXPECT_EQ(syncRequests(), syncsBefore + 2);

    // A click on the panel's own header leaves it open; a click on the backdrop beside the panel
    // closes it.
    QPointer<QWidget> secondPointer = &second;
    DrawerHost* host = organisers().openHost();
    QTest::mouseClick(&second.header(), Qt::LeftButton);
    EXPECT_EQ(organisers().notebooksDrawer(), &second);
    // 10 pixels from the host's right edge at half its height is a point on the backdrop, clear of
    // the panel.
    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(host->width() - 10, host->height() / 2));
    EXPECT_TRUE(released(secondPointer));

    // "Settings" only closes the drawer; the book button pressed again closes it as well.
    TimelineDrawer& third = openNotebooks();
    QPointer<QWidget> thirdPointer = &third;
    QTest::mouseClick(&third.settingsButton(), Qt::LeftButton);
    EXPECT_TRUE(released(thirdPointer));
    TimelineDrawer& fourth = openNotebooks();
    QPointer<QWidget> fourthPointer = &fourth;
    // The signal is emitted directly instead of clicking the button, so the check reaches its
    // handler whatever lies over the title bar while a drawer is open.
    emit screen->titleBar().notebooksPressed();
    EXPECT_TRUE(released(fourthPointer));
    // Four openings give four syncs. None of the ways of closing used here (Escape, backdrop,
    // "Settings", book button) adds one.
    EXPECT_EQ(syncRequests(), syncsBefore + 4);
}

TEST_F(DrawersTest, tappingANotebookAppliesItsSearchAndTypeToTheHomeListAndClosesTheDrawer) {
    seedNotebooks();
    openScreen();
    TimelineDrawer& drawer = openNotebooks();
    QPointer<QWidget> opened = &drawer;
    // Row 1 is n1, with the search text "report" and entry type 1.
    clickRow(drawer.menu().list(), 1);
    EXPECT_TRUE(released(opened));
    settle();
    const HomeController& home = screen->controller();
    EXPECT_TRUE(home.list().isSearching());
    EXPECT_FALSE(home.list().isDeepSearch());
    EXPECT_EQ(home.list().searchText(), "report");
    EXPECT_EQ(screen->titleBar().searchField().text(), "report");
    EXPECT_EQ(home.list().typeFilter(), TypeFilter::Tasks);
    // Entry 2 also contains "report" and entry 3 has the same type value as entry 1, so a single
    // result shows that both conditions are applied together. The size is asserted because first()
    // needs a non-empty list.
    ASSERT_EQ(home.list().entries().size(), 1);
    EXPECT_EQ(home.list().entries().first().id, "1");

    // A notebook with a NULL payload: search mode with no text and every type.
    TimelineDrawer& again = openNotebooks();
    // The home list still holds "report" and the Tasks filter from the first notebook. Choosing n2
    // therefore has to clear both, not just leave them alone.
    clickRow(again.menu().list(), 0);
    settle();
    EXPECT_TRUE(home.list().isSearching());
    EXPECT_EQ(home.list().searchText(), "");
    EXPECT_EQ(screen->titleBar().searchField().text(), "");
    EXPECT_EQ(home.list().typeFilter(), TypeFilter::All);
}

TEST_F(DrawersTest, theBinAsksBeforeDeletingANotebook) {
    seedNotebooks();
    openScreen();
    TimelineDrawer& drawer = openNotebooks();
    clickBin(drawer.menu().list(), 1);
    answerDialog(waitForDialog(), "Cancel");
    // Waiting for idle gives a delete started by mistake the time to finish; without it the two
    // rows would prove nothing.
    testsupport::runTask(drawer.menu().controller().tasks().idle());
    EXPECT_EQ(rowTitles(drawer.menu().list()).size(), 2);

    clickBin(drawer.menu().list(), 1);
    ChoiceDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Delete Notebook?");
    answerDialog(dialog, "Delete");
    // The row may leave the list before the controller's work is over, so the database is read
    // only after the idle wait that follows.
    EXPECT_TRUE(waitUntil([&drawer] { return drawer.menu().list().rows().size() == 1; }));
    testsupport::runTask(drawer.menu().controller().tasks().idle());
    EXPECT_EQ(rowTitles(drawer.menu().list()), QStringList{"<b>Everything</b> & more"});
    // Deleting keeps the row and sets its flags: the seeded 0 and 0 become ISDELETED 1 and ISDIRTY
    // 1, which joined read "11".
    EXPECT_EQ(column("SELECT ISDELETED || ISDIRTY FROM VIRTUAL_NOTEBOOKS WHERE NOTEBOOK_ID = 'n1'"),
              QStringList{"11"});
}

TEST_F(DrawersTest, notebookRowsAreReadByTheirNamesAndWorkByKeyboardAndAccessibleActions) {
    seedNotebooks();
    openScreen();
    TimelineDrawer& drawer = openNotebooks();
    DrawerList& list = drawer.menu().list();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&list.view());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::List);
    EXPECT_EQ(face->text(QAccessible::Name), "Notebooks");
    ASSERT_EQ(face->childCount(), 2);
    QAccessibleInterface* report = face->child(1);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->role(), QAccessible::ListItem);
    EXPECT_EQ(report->text(QAccessible::Name), "Report tasks");
    EXPECT_EQ(report->parent(), face);
    EXPECT_EQ(face->indexOfChild(report), 1);
    // A round trip through the geometry: the centre of the rectangle the row reports, given back
    // to the list, must find the same row. It fails if the two use different coordinates.
    EXPECT_EQ(face->childAt(report->rect().center().x(), report->rect().center().y()), report);
    QAccessibleActionInterface* actions = report->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The order counts too: press comes first. "Delete" is the action's fixed name, while its
    // description carries the notebook's title so that a listener can tell the rows apart.
    EXPECT_EQ(actions->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), "Delete"}));
    EXPECT_EQ(actions->localizedActionDescription("Delete"), "Delete notebook Report tasks");

    // The delete action asks as the bin does; Cancel keeps the notebook.
    actions->doAction("Delete");
    ChoiceDialog* asked = waitForDialog();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->windowTitle(), "Delete Notebook?");
    answerDialog(asked, "Cancel");
    testsupport::runTask(drawer.menu().controller().tasks().idle());
    EXPECT_EQ(rowTitles(list).size(), 2);

    // The keyboard: Down moves to the second row, Delete asks, Enter applies it.
    list.view().setCurrentIndex(list.view().model()->index(0, 0));
    QTest::keyClick(&list.view(), Qt::Key_Down);
    EXPECT_EQ(list.view().currentIndex().row(), 1);
    QTest::keyClick(&list.view(), Qt::Key_Delete);
    asked = waitForDialog();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->windowTitle(), "Delete Notebook?");
    answerDialog(asked, "Cancel");
    testsupport::runTask(drawer.menu().controller().tasks().idle());
    EXPECT_EQ(rowTitles(list).size(), 2);
    QPointer<QWidget> opened = &drawer;
    // The current row must still be row 1 after the cancelled question, for Return applies
    // whichever row is current; the "report" search below shows it was n1.
    QTest::keyClick(&list.view(), Qt::Key_Return);
    EXPECT_TRUE(released(opened));
    settle();
    EXPECT_EQ(screen->controller().list().searchText(), "report");
    EXPECT_EQ(screen->controller().list().typeFilter(), TypeFilter::Tasks);
}

TEST_F(DrawersTest, linkRowsOpenByEnterByTheirPressActionAndDeleteFromTheirMenu) {
    openScreen(); // makes the links table
    database.prepareFile({"INSERT INTO USER_URLS (URL_ID, TITLE, URL, ISDIRTY, ISDELETED) "
                          "VALUES ('u1', 'Docs', 'https://docs.example.test', 0, 0), "
                          "('u2', '', 'https://untitled.example.test', 0, 0)"});
    // The links are stored before the drawer opens, as it reads them while loading. They come out
    // in the reverse of the order they were inserted: u2 is row 0 and u1 is row 1.
    UrlDrawer& drawer = openQuickLinks();
    DrawerList& list = drawer.list();
    ASSERT_EQ(list.rows().size(), 2);
    // A link without a title is read (and deleted) by its address.
    EXPECT_EQ(accessibleNameOfRow(list, 0), "https://untitled.example.test");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&list.view());
    EXPECT_EQ(face->child(0)->actionInterface()->localizedActionDescription("Delete"),
              "Delete link https://untitled.example.test");
    EXPECT_EQ(face->child(1)->text(QAccessible::Description), "https://docs.example.test");

    // Row 1 is opened by its accessible action and row 0 by the keypad's Enter, so the launcher
    // must have recorded the docs address first. The notebooks test covers the main Return key.
    face->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    list.view().setCurrentIndex(list.view().model()->index(0, 0));
    QTest::keyClick(&list.view(), Qt::Key_Enter);
    EXPECT_EQ(graph.urlLauncher->launched,
              (QStringList{"https://docs.example.test", "https://untitled.example.test"}));
    EXPECT_EQ(organisers().quickLinksDrawer(), &drawer);

    // The caller owns the menu that makeRowMenu() returns. It is never shown: its actions are
    // triggered directly, which avoids a popup waiting for input.
    std::unique_ptr<QMenu> menu(list.view().makeRowMenu(1));
    QStringList labels;
    for (QAction* action : menu->actions())
        labels.append(action->text());
    EXPECT_EQ(labels, (QStringList{"Open", "Delete"}));
    // No dialog is answered here: unlike a notebook, a link is deleted without a question.
    menu->actions().at(1)->trigger();
    EXPECT_TRUE(waitUntil([&list] { return list.rows().size() == 1; }));
    testsupport::runTask(drawer.controller().tasks().idle());
    // Each text is the id followed by ISDELETED and ISDIRTY: "u111" is u1 with 1 and 1, "u200" is
    // u2 with both still 0.
    EXPECT_EQ(column("SELECT URL_ID || ISDELETED || ISDIRTY FROM USER_URLS ORDER BY URL_ID"),
              (QStringList{"u111", "u200"}));
    EXPECT_EQ(rowTitles(list), QStringList{""});
}

TEST_F(DrawersTest, aNotebooksDrawerClosedWhileItsLoadRunsIsReleasedUntouched) {
    seedNotebooks();
    openScreen();
    // The database thread waits, so the drawer's load cannot finish before it closes.
    auto gate = std::make_shared<QSemaphore>(0);
    (void)database.database().run([gate](SqliteConnection&) { gate->acquire(); });
    // The button is clicked directly because openNotebooks() would wait for the load to end, and
    // that can't happen while the semaphore holds the database thread.
    QTest::mouseClick(&screen->titleBar().notebooksButton(), Qt::LeftButton);
    TimelineDrawer* drawer = organisers().notebooksDrawer();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->menu().list().currentIndex(), 0); // the progress indicator
    // Watched apart from the drawer, since the controller is the one with a load still running; it
    // must go together with its drawer and not be kept alive by that work.
    QPointer<VirtualNotebooksMenuController> controller = &drawer->menu().controller();
    QPointer<QWidget> opened = drawer;
    QTest::keyClick(organisers().openHost(), Qt::Key_Escape);
    EXPECT_TRUE(released(opened));
    EXPECT_TRUE(controller.isNull());
    // Only now may the load go on. Released any earlier, it could finish while the drawer still
    // existed and the case would not be tested. The lambda shares ownership of the semaphore, so
    // it stays valid for the database thread.
    gate->release();
    // The late load and sync end against nothing; the screen goes on working.
    testsupport::processEventsFor(std::chrono::milliseconds(200));
    // A full opening afterwards shows that the database thread is free again and that the late
    // result did no harm to the new drawer.
    TimelineDrawer& next = openNotebooks();
    EXPECT_EQ(rowTitles(next.menu().list()).size(), 2);
}

TEST_F(DrawersTest, quickLinksAreAddedOpenedAndDeletedByClicks) {
    preferences->setInt(prefkeys::kCurrentUserId, 7);
    openScreen();
    const int syncsBefore = syncRequests();
    UrlDrawer& drawer = openQuickLinks();
    EXPECT_EQ(syncRequests(), syncsBefore); // opening starts no sync
    EXPECT_EQ(drawer.header().title().text(), "Quick Links");
    EXPECT_EQ(drawer.list().currentWidget(), &drawer.list().emptyLabel());
    EXPECT_EQ(drawer.list().emptyLabel().text(), "No URLs added yet.");
    EXPECT_EQ(drawer.addButton().toolTip(), "Add new link");

    QTest::mouseClick(&drawer.addButton(), Qt::LeftButton);
    auto* dialog = waitForTopLevel<AddUrlDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Add Frequently Used URL");
    EXPECT_EQ(dialog->addressField().text(), "https://");
    EXPECT_TRUE(unnamedControls(dialog).isEmpty());
    // Save with an empty title does nothing; the dialog stays open.
    QTest::mouseClick(&dialog->saveButton(), Qt::LeftButton);
    // Something that must not happen can't be waited for, so the dialog gets 50 ms in which a
    // wrong close would show.
    testsupport::processEventsFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClicks(&dialog->titleField(), "Prefix <i>only</i>");
    // A successful save deletes the dialog, so only this pointer may be used after the click.
    QPointer<QWidget> dialogPointer = dialog;
    QTest::mouseClick(&dialog->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(released(dialogPointer));
    EXPECT_TRUE(waitUntil([&drawer] { return drawer.list().rows().size() == 1; }));
    testsupport::runTask(drawer.controller().tasks().idle());
    // Adding a link syncs once; the refused save before it added no request.
    EXPECT_EQ(syncRequests(), syncsBefore + 1);
    const DrawerItem row = drawer.list().rows().first();
    EXPECT_EQ(row.title, "Prefix <i>only</i>");
    EXPECT_EQ(accessibleNameOfRow(drawer.list(), 0), "Prefix <i>only</i>");
    ASSERT_TRUE(row.subtitle.has_value());
    EXPECT_EQ(*row.subtitle, "https://");
    EXPECT_TRUE(unnamedControls(&drawer).isEmpty()) << unnamedControls(&drawer).join(", ").toStdString();

    // A tap hands the address to the desktop; the drawer stays open.
    clickRow(drawer.list(), 0);
    EXPECT_EQ(graph.urlLauncher->launched.size(), 1);
    EXPECT_EQ(organisers().quickLinksDrawer(), &drawer);

    // As with the row menu, the link goes without a question, and with the last row gone the list
    // turns back to its empty label.
    clickBin(drawer.list(), 0);
    EXPECT_TRUE(waitUntil([&drawer] { return drawer.list().currentWidget() == &drawer.list().emptyLabel(); }));
    testsupport::runTask(drawer.controller().tasks().idle());
    EXPECT_EQ(column("SELECT ISDELETED || ISDIRTY FROM USER_URLS"), QStringList{"11"});
    // One sync for the added link and one for the deleted one; opening the link in between caused
    // none.
    EXPECT_EQ(syncRequests(), syncsBefore + 2);

    // The "Saved URLs" button again closes the drawer; opening the other drawer closes this one.
    QPointer<QWidget> opened = &drawer;
    emit screen->titleBar().savedUrlsPressed();
    EXPECT_TRUE(released(opened));
    // A synced link to a local file is refused like an address the desktop cannot open.
    database.prepareFile({"INSERT INTO USER_URLS (URL_ID, TITLE, URL, ISDIRTY, ISDELETED) "
                          "VALUES ('u9', 'Hosts', 'file:///etc/hosts', 0, 0)"});
    UrlDrawer& reopened = openQuickLinks();
    // Only u9 is listed. The link deleted above is still in the table with its flag set, but must
    // not come back when the drawer loads again.
    ASSERT_EQ(reopened.list().rows().size(), 1);
    clickRow(reopened.list(), 0);
    EXPECT_EQ(brief->text(), "Could not launch file:///etc/hosts");
    // Still the one launch from the earlier click, so the file address was not added to it.
    EXPECT_EQ(graph.urlLauncher->launched.size(), 1);
    QPointer<QWidget> reopenedPointer = &reopened;
    emit screen->titleBar().notebooksPressed();
    EXPECT_TRUE(released(reopenedPointer));
    EXPECT_NE(organisers().notebooksDrawer(), nullptr);
}

TEST_F(DrawersTest, saveAsVirtualNotebookStoresTheSearchAndClosesIt) {
    openScreen();
    QTest::mouseClick(&screen->titleBar().searchButton(), Qt::LeftButton);
    // Search mode has to be on before the save button is tried, so that the refusal comes from the
    // empty search and not from a list in its normal mode.
    ASSERT_TRUE(waitUntil([this] { return screen->controller().list().isSearching(); }));
    // Empty search, filter "All": refused before any dialog.
    QTest::mouseClick(&screen->titleBar().saveNotebookButton(), Qt::LeftButton);
    EXPECT_EQ(brief->text(), "Add a search term or filter to save a notebook.");

    QTest::keyClicks(&screen->titleBar().searchField(), "  report ");
    // The list keeps the text as typed, blanks included. Waiting for it matters because saving
    // before the typed text has arrived would meet an empty search again.
    ASSERT_TRUE(
        waitUntil([this] { return screen->controller().list().searchText() == "  report "; }));
    settle();
    QTest::mouseClick(&screen->titleBar().saveNotebookButton(), Qt::LeftButton);
    auto* dialog = waitForTopLevel<SaveNotebookDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Save Virtual Notebook");
    EXPECT_EQ(dialog->nameField().placeholderText(), "e.g., Active Projects, Urgent Tasks");
    EXPECT_TRUE(unnamedControls(dialog).isEmpty());
    QTest::keyClicks(&dialog->nameField(), " Reports ");
    QTest::mouseClick(&dialog->saveButton(), Qt::LeftButton);
    // A successful save also leaves search mode, so its end serves as the signal that the notebook
    // has been stored.
    ASSERT_TRUE(waitUntil([this] { return !screen->controller().list().isSearching(); }));
    settle();
    EXPECT_EQ(brief->text(), "Notebook \"Reports\" saved!");
    EXPECT_EQ(screen->titleBar().searchField().text(), "");
    // The blanks typed around the name and the search text are gone in the stored row. The filter
    // "All" is saved as a null entryType, where the seeded "Report tasks" has 1.
    EXPECT_EQ(column("SELECT NAME || ' ' || QUERY_PAYLOAD FROM VIRTUAL_NOTEBOOKS"),
              QStringList{R"(Reports {"searchText":"report","includeTags":[],"excludeTags":[],"entryType":null})"});
}

// Opened from the keyboard, a drawer keeps the focus inside it until Escape closes it. Rows are
// items of the one list: Tab reaches the list, the arrows its rows (tested with the list view).
TEST_F(DrawersTest, eachDrawerIsWorkedByTheKeyboardAloneAndEveryControlIsNamed) {
    seedNotebooks();
    openScreen();
    const struct {
        const char* name;
        std::function<QWidget*()> open;
        QStringList mustReach;
    } cases[] = {
        {"notebooks", [this] { return static_cast<QWidget*>(&openNotebooks()); },
         {"Settings", "Notebooks"}},
        {"quick links", [this] { return static_cast<QWidget*>(&openQuickLinks()); },
         {"Add new link"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* drawer = c.open();
        // The host is the drawer's parent and covers the backdrop as well as the panel. It is what
        // Escape closes, so it is the one watched for release.
        QPointer<QWidget> host = drawer->parentWidget();
        ASSERT_NE(qobject_cast<DrawerHost*>(host.data()), nullptr);
        keyboard::expectUsableByKeyboard(&window, host, c.mustReach);
        // The walk starts from the whole window, not from the host; a Tab stop in the screen
        // behind the drawer would therefore turn up among the stops and fail the check.
        const keyboard::FocusWalk walk = keyboard::walkFocusChain(&window);
        for (const QPointer<QWidget>& stop : walk.stops)
            EXPECT_TRUE(stop && host->isAncestorOf(stop))
                << "Tab left the drawer for " << keyboard::accessibleName(stop).toStdString();

        // Escape goes to whatever holds the focus after the walk, so it has to work from inside
        // the drawer. The host must be gone before the next case opens its own drawer.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(released(host));
    }
}

} // namespace
