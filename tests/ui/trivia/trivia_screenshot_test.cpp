/*
 * Walks the trivia screen through one day, from free play over a whole challenge to the completed
 * state, and saves a light and a dark picture at seven points. The steps build on each other, so a
 * picture depends on the clicks and queued replies before it. Without a folder in the environment
 * the test is skipped.
 */
#include "ui/trivia/trivia_screen_fixture.h"

#include "ui/theme.h"
#include "ui/themed_screenshots.h"

#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace trivia_test;

namespace {

// Not a check: pictures of the trivia screen for people to look at. scripts/screenshot-trivia
// runs it on a virtual display with JOTVALE_TRIVIA_SCREENSHOTS naming the folder; other runs
// skip it.
TEST_F(TriviaScreenTest, screenshotsInLightAndDarkTheme) {
    const QString folder = qEnvironmentVariable("JOTVALE_TRIVIA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set JOTVALE_TRIVIA_SCREENSHOTS to a folder to take the pictures";
    QDir().mkpath(folder);
    // Stored before the screen is created, so that it can start from 41 right and 13 wrong and not
    // from zeros.
    preferences->setInt(prefkeys::kTriviaCorrect, 41);
    preferences->setInt(prefkeys::kTriviaIncorrect, 13);
    window.resize(560, 860);

    const auto take = [&](const QString& name) {
        // The dialog is looked up again for each theme; while none is open, the window is saved
        // alone.
        saveInBothThemes(window, folder, name, [this] { return openDialog(); });
    };

    openScreen(success({{"champName", "Ann"}, {"score", 28}, {"time", 143}}),
               publicQuestion("Which planet has the shortest day in the solar system?",
                              "Jupiter", "Science"));
    take("trivia-free-play");
    clickOption(true);
    take("trivia-answered-right");

    questionService.enqueueJson(QByteArray::fromStdString(
        publicQuestion("In which year did the Berlin Wall fall?", "1989", "History").dump()));
    click("Next Question");
    settle();
    // The options must belong to the new question before one is clicked.
    ASSERT_FALSE(controller().isLoading());
    clickOption(false);
    take("trivia-answered-wrong");

    server.enqueueJson(envelope(success({{"count", 30}})));
    server.enqueueJson(envelope(success({{"data", challengeData()}})));
    click("Start 30-Question Challenge");
    settle();
    ASSERT_TRUE(controller().isChallengeMode());
    for (int n = 1; n <= 11; ++n) {
        clock->advance(3'100);
        // Multiples of four are answered wrongly. After 11 questions that is 4 and 8, so 9 are
        // right, 34.1 seconds have passed and the picture shows question 12 unanswered.
        clickOption(n % 4 != 0);
        click("Next Question");
    }
    take("trivia-challenge");

    for (int n = 12; n <= 30; ++n) {
        clock->advance(3'100);
        // Over all 30 questions seven are wrong (4, 8, 12, 16, 20, 24, 28), and the clock has
        // moved 30 × 3.1 = 93 seconds.
        clickOption(n % 4 != 0);
        // Question 30 has no next one, so the picture shows it answered and ready to submit.
        if (n < 30)
            click("Next Question");
    }
    take("trivia-challenge-last");
    server.enqueueJson(envelope(success()));
    server.enqueueJson(envelope(success({{"champName", "Ann"}, {"score", 28}, {"time", 143}})));
    click("Submit Score");
    waitUntil([this] { return openDialog() != nullptr; });
    take("trivia-complete-dialog");

    questionService.enqueueJson(QByteArray::fromStdString(
        publicQuestion("What is the chemical symbol for gold?", "Au", "Science").dump()));
    for (QPushButton* button : openDialog()->findChildren<QPushButton*>())
        if (button->text() == "Return to Arcade")
            QTest::mouseClick(button, Qt::LeftButton);
    settle();
    ASSERT_FALSE(controller().isLoading());
    // A dialog still open would be drawn over the last picture.
    ASSERT_EQ(openDialog(), nullptr);
    take("trivia-completed-today");
}

} // namespace
