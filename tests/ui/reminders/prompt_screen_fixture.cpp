/*
 * Builds the window, services and navigator around the reminders screen and gives tests the
 * helpers to seed rows, open the screen, wait for it and find or click its parts. Rows are seeded
 * before openScreen(), and settle() and the card helpers need the screen that openScreen() sets.
 */
#include "ui/reminders/prompt_screen_fixture.h"

#include "support/run_task.h"
#include "ui/calendar/calendar_view.h"
#include "ui/common/choice_dialog.h"
#include "ui/placeholder_screen.h"
#include "ui/reminders/prompt_calendar.h"
#include "ui/reminders/prompt_card.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// The graph takes the server's address and the preferences, so both must stay declared before it
// in the class. The placeholder goes in first so that a pushed screen has something to return to.
PromptScreenTest::PromptScreenTest()
    : graph({QDateTime(QDate(2025, 3, 10), QTime(12, 0), QTimeZone("Europe/Berlin")),
             "Europe/Berlin", server.baseUrl(), preferences, nullptr, nullptr}) {
    graph.createStartupSchema();
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator = new Navigator(&window);
    layout->addWidget(navigator);
    brief = new BriefMessages(&window);
    brief->followScreens(*navigator);
    navigator->replaceAll(new PlaceholderScreen(QStringLiteral("JournalHomeScreen")));
    window.resize(560, 900);
    window.show();
}

// Dialogs a test left open are top-level widgets and are deleted by hand. The navigator goes next,
// while the services are still alive, and the short event run lets queued work end before the
// members are destroyed.
PromptScreenTest::~PromptScreenTest() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<ChoiceDialog*>(top))
            delete top;
    delete navigator;
    testsupport::processEventsFor(std::chrono::milliseconds(20));
}

void PromptScreenTest::seed(const QStringList& statements) {
    for (const QString& sql : statements)
        testsupport::runTask(database.query().execSql(sql));
}

PromptSettingsScreen& PromptScreenTest::openScreen(PromptSettingsParameters parameters) {
    PromptEditorOpener opener = [this](QWidget*, std::optional<ReminderRecord> existing,
                                       QDate initialDay) -> QCoro::Task<bool> {
        editorOpenings.append({std::move(existing), initialDay});
        // The rows are written before the answer is given, so a screen that reloads after a save
        // finds them.
        if (editorWrites)
            editorWrites();
        co_return editorSaves;
    };
    screen = new PromptSettingsScreen(PromptSettingsContext{database.query(), *graph.journal,
                                                            *notifications, *navigator, *brief,
                                                            *graph.clock, *graph.appInfo, opener},
                                      std::move(parameters));
    // The task is kept so that a test can await the screen's result; opening another screen
    // replaces it.
    closed.emplace(navigator->push(screen));
    screen->open();
    settle();
    return *screen;
}

void PromptScreenTest::settle() {
    // The order matters: first the list has loaded, then the remaining tasks have ended, and then
    // queued events bring the widgets up to date.
    waitUntil([this] { return !screen->controller().isLoading(); });
    testsupport::runTask(screen->controller().tasks().idle());
    QCoreApplication::processEvents();
}

void PromptScreenTest::waitUntil(const std::function<bool()>& done) {
    // A failed ASSERT leaves only this helper, so the calling test runs on after a timeout of 10
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor(done, 10000)) << "the state never arrived";
}

PromptCard* PromptScreenTest::cardOf(const QString& id) const {
    // Only cards already made are searched; in a long list the later ones must be scrolled to
    // first.
    for (PromptCard* card : screen->cards())
        if (card->reminderId() == id)
            return card;
    ADD_FAILURE() << "no card for " << id.toStdString();
    return nullptr;
}

QStringList PromptScreenTest::cardTitles() const {
    QStringList titles;
    for (PromptCard* card : screen->cards())
        titles.append(card->titleLabel().text());
    return titles;
}

void PromptScreenTest::clickDay(const QDate& day) {
    CalendarView& view = screen->calendar().view();
    const QRectF cell = view.cellRect(day);
    ASSERT_FALSE(cell.isEmpty()) << day.toString().toStdString();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, cell.center().toPoint());
}
