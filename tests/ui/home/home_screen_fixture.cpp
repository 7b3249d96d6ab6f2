#include "ui/home/home_screen_fixture.h"

#include "support/run_task.h"
#include "ui/choice_dialog_driver.h"
#include "ui/common/choice_dialog.h"
#include "ui/home/entry_list_model.h"
#include "ui/home/entry_list_view.h"
#include "ui/home/home_title_bar.h"
#include "ui/placeholder_screen.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

HomeScreenTest::HomeScreenTest()
    : graph({QDateTime(QDate(2025, 3, 10), QTime(9, 0), QTimeZone("Europe/Berlin")),
             "Europe/Berlin", server.baseUrl(), preferences, nullptr, nullptr}) {
    graph.appInfo->setVersionText(QStringLiteral("1.4.2"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator = new Navigator(&window);
    layout->addWidget(navigator);
    brief = new BriefMessages(&window);
    brief->followScreens(*navigator);
    window.resize(900, 900);
}

HomeScreenTest::~HomeScreenTest() {
    // Dialogs left open by a failed test go before the screen they belong to.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<ChoiceDialog*>(top))
            delete top;
    // A sync the test left running (a drawer's, the save of a notebook's) must end before the
    // database and the server it talks to go; resumed later, it would touch neither.
    EXPECT_TRUE(waitUntil([this] { return !journal || journal->syncsInFlight() == 0; }));
}

void HomeScreenTest::seed(const QStringList& statements) {
    graph.createStartupSchema();
    database.prepareFile(statements);
}

QString HomeScreenTest::entryRow(const QString& id, const QString& content, const QString& date,
                                 int type, const QString& rule, const QString& flags) {
    QString quoted = content;
    quoted.replace("'", "''");
    return QStringLiteral("INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, "
                          "ENTRY_TYPE, RECURRENCE_RULE, SYNC_FLAGS, ISHIDDEN, ISDELETED, "
                          "IS_PINNED) VALUES ('%1', '%2', '%3', %4, '%5', '%6', 0, 0, 0)")
        .arg(id, quoted, date)
        .arg(type)
        .arg(rule, flags);
}

JournalHomeScreen& HomeScreenTest::openScreen() {
    if (!database.columnsOf("JOURNAL_ENTRIES").contains("ENTRYID"))
        seed({});
    const PlatformBundle& platform = graph.platform;
    screen = new JournalHomeScreen({database.query(), database.database(), *journal,
                                    *notifications, *navigator, *brief,
                                    [] { return new PlaceholderScreen("LoginScreen"); },
                                    *platform.preferences, *platform.clock, *platform.appInfo,
                                    clipboard, *graph.urlLauncher, platform.serverBaseUrl});
    screen->controller().setTimings({std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
    modelTester = std::make_unique<QAbstractItemModelTester>(
        &screen->listView().entryModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    navigator->replaceAll(screen);
    window.show();
    screen->open();
    settle();
    return *screen;
}

void HomeScreenTest::settle() {
    // The opening runs several loads one after another; wait until the last has landed and been
    // drawn. A control's command (a day picked, a button) is not in the controller's task set,
    // so its load is waited for by the loading flag.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(waitUntil([this] { return !screen->controller().list().isLoading(); }));
        testsupport::runTask(screen->controller().tasks().idle());
        QCoreApplication::processEvents();
    }
}

void HomeScreenTest::clickCard(int row, CardAction action) {
    EntryListView& list = screen->listView();
    list.scrollTo(list.model()->index(row, 0));
    const CardGeometry g = list.geometryOf(row);
    QRect target;
    switch (action) {
    case CardAction::Pin:
        target = g.pinButton;
        break;
    case CardAction::CopyLink:
        target = g.linkButton;
        break;
    case CardAction::ToggleClutter:
        target = g.clutterButton;
        break;
    case CardAction::Delete:
        target = g.deleteButton;
        break;
    default:
        target = g.preview;
        break;
    }
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, target.center());
}

QAction* HomeScreenTest::menuItem(const QString& text) const {
    for (QAction* action : screen->titleBar().moreMenu().actions())
        if (action->text() == text)
            return action;
    ADD_FAILURE() << "no menu item " << text.toStdString();
    return nullptr;
}

ChoiceDialog* HomeScreenTest::waitForDialog() {
    return choicedialogs::waitForOne();
}

void HomeScreenTest::answerDialog(ChoiceDialog* dialog, const QString& buttonLabel) {
    choicedialogs::answer(dialog, buttonLabel);
}
