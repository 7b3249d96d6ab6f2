/*
 * Sets up the trivia screen over a home placeholder and lets tests act on it as a user would,
 * finding widgets by accessible name and clicking them with the mouse. Server replies are queued
 * ahead of the action that requests them, and settling then runs the event loop until the
 * controller's work is done. A test has to open the screen before it settles, picks an option or
 * asks for the controller, since these go through the screen pointer, which is null until then.
 */
#include "ui/trivia/trivia_screen_fixture.h"

#include "support/run_task.h"
#include "ui/common/choice_dialog.h"
#include "ui/placeholder_screen.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

TriviaScreenTest::TriviaScreenTest()
    : clock(std::make_shared<SettableClock>(
          QDateTime(QDate(2025, 3, 10), QTime(12, 0), QTimeZone("Europe/Berlin")),
          QByteArray("Europe/Berlin")))
    , preferences(std::make_shared<SettingsPreferencesStore>()) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator = new Navigator(&window);
    layout->addWidget(navigator);
    // Gives the stack a bottom screen, so leaving the trivia screen brings the depth back to 1.
    navigator->replaceAll(new PlaceholderScreen(QStringLiteral("JournalHomeScreen")));
    brief = new BriefMessages(&window);
    window.resize(560, 900);
    window.show();
}

TriviaScreenTest::~TriviaScreenTest() {
    // A dialog left open would be found by the next test's openDialog(). The list of top-level
    // widgets is a copy, so deleting while looping over it does not disturb the loop.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<ChoiceDialog*>(top))
            delete top;
}

void TriviaScreenTest::openScreen(const nlohmann::json& champion, const nlohmann::json& question) {
    // The champion reply goes to the sync server inside an envelope, the question to the other
    // server as bare JSON.
    server.enqueueJson(trivia_test::envelope(champion));
    questionService.enqueueJson(QByteArray::fromStdString(question.dump()));
    ServerAccess access;
    access.preferences = preferences;
    access.http = std::make_shared<NetworkHttpClient>();
    access.clock = clock;
    access.appInfo = std::make_shared<FixedAppInfo>();
    access.serverBaseUrl = server.baseUrl();
    screen = new DailyTriviaScreen(TriviaServices{access, questionService.baseUrl()}, *navigator,
                                   *brief);
    (void)navigator->push(screen);
    screen->open();
    settle();
    // A fatal check ends only this helper, not the test that called it.
    ASSERT_FALSE(controller().isLoading());
    ASSERT_FALSE(controller().isChampionLoading());
}

void TriviaScreenTest::settle() {
    testsupport::runTask(controller().tasks().idle());
}

void TriviaScreenTest::waitUntil(const std::function<bool()>& done) {
    // Returns as soon as the condition holds; 10 seconds is only the upper limit.
    ASSERT_TRUE(QTest::qWaitFor(done, 10000)) << "the state never arrived";
}

bool TriviaScreenTest::shows(const QString& name) const {
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (widget->accessibleName() == name && widget->isVisibleTo(&window))
            return true;
    return false;
}

void TriviaScreenTest::click(const QString& name) {
    if (auto* button = find<QAbstractButton>(name))
        QTest::mouseClick(button, Qt::LeftButton);
}

void TriviaScreenTest::clickOption(bool right) {
    for (QPushButton* button : screen->optionButtons()) {
        // Comparing the two truth values serves both cases: with `right` false, the first option
        // that is not the answer is clicked. The accessible name is used because the button text
        // has its "&" doubled.
        if ((button->accessibleName() == controller().correctAnswer()) == right) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no option to click";
}

QWidget* TriviaScreenTest::openDialog() const {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<ChoiceDialog*>(top) && top->isVisible())
            return top;
    return nullptr;
}
