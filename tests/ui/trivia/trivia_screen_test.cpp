/*
 * Plays the trivia screen through its visible controls, from free play through a full challenge to
 * leaving halfway, and reads the results back from named labels. Each test queues the server
 * replies in the order the screen will ask for them, clicks, and settles before checking. Time
 * comes from a clock the tests move by hand, so the seconds shown can be worked out exactly.
 */
#include "ui/trivia/trivia_screen_fixture.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace trivia_test;

TEST_F(TriviaScreenTest, freePlayShowsTheCardsTheQuestionAndItsOptions) {
    openScreen(success({{"champName", "Ann"}, {"score", 27}, {"time", 95}}));

    EXPECT_TRUE(shows("Back"));
    EXPECT_EQ(labelText("Champion"), "Ann - 27/30 in 95s");
    EXPECT_EQ(labelText("Correct"), "0");
    EXPECT_EQ(labelText("Incorrect"), "0");
    EXPECT_EQ(labelText("Win Rate"), "0%");
    auto* start = find<QPushButton>("Start 30-Question Challenge");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(labelText("Category"), "MATHEMATICS");
    EXPECT_EQ(labelText("Question"), "What is 2 + 2?");
    EXPECT_FALSE(shows("Question number"));
    EXPECT_FALSE(shows("Feedback"));
    EXPECT_FALSE(shows("Next Question"));
    QStringList options;
    for (QPushButton* button : screen->optionButtons())
        options.append(button->text());
    // Makes the check independent of the order of the buttons. The sort is by text, which puts
    // "22" before "3".
    options.sort();
    EXPECT_EQ(options, QStringList({"22", "3", "4", "5"}));

    // Every control a person can use carries a name.
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(&window)) {
            EXPECT_FALSE(button->accessibleName().isEmpty()) << button->text().toStdString();
        }
    }
}

TEST_F(TriviaScreenTest, clickingAnOptionJudgesItOnceAndNextQuestionLoadsAnother) {
    openScreen();
    clickOption(false);
    ASSERT_TRUE(shows("Feedback"));
    EXPECT_EQ(labelText("Feedback"), "Incorrect. The right answer was: 4");
    // One wrong answer out of one gives 0%; the right answer further down makes it one of two, so
    // 50%.
    EXPECT_EQ(labelText("Incorrect"), "1");
    EXPECT_EQ(labelText("Win Rate"), "0%");
    // The right option is on green, the others dimmed.
    for (QPushButton* button : screen->optionButtons())
        EXPECT_EQ(button->styleSheet().contains("#43a047"), button->accessibleName() == "4");

    // The question is already judged, so even the right option must change neither the counts nor
    // the feedback.
    clickOption(true); // ignored
    EXPECT_EQ(labelText("Correct"), "0");
    EXPECT_EQ(labelText("Feedback"), "Incorrect. The right answer was: 4");

    // Has to be queued before the click, which is what starts the request.
    questionService.enqueueJson(
        QByteArray::fromStdString(publicQuestion("Largest planet?", "Jupiter", "Space").dump()));
    click("Next Question");
    settle();
    ASSERT_EQ(controller().questionText(), "Largest planet?");
    EXPECT_EQ(labelText("Category"), "SPACE");
    EXPECT_FALSE(shows("Feedback"));
    clickOption(true);
    EXPECT_EQ(labelText("Feedback"), "Correct! Well done.");
    EXPECT_EQ(labelText("Win Rate"), "50%");
}

TEST_F(TriviaScreenTest, outsideTextsAreShownAsPlainText) {
    const nlohmann::json question = nlohmann::json::array(
        {{{"category", "<u>Arts</u>"},
          {"question", {{"text", "<b>Bold</b> & <a href='x'>link</a>?"}}},
          {"correctAnswer", "Tom & Jerry"},
          {"incorrectAnswers", {"<img src=x>", "&Save", "Plain"}}}});
    openScreen(success({{"champName", "<i>Eve</i>"}, {"score", 3}, {"time", 9}}), question);

    for (QLabel* label : screen->findChildren<QLabel*>()) {
        // Labels that hold a picture have no text to protect, so they are passed over.
        if (label->pixmap().isNull()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    EXPECT_EQ(labelText("Question"), "<b>Bold</b> & <a href='x'>link</a>?");
    // The category is put in capitals as a whole, tags included, which shows that the markup is
    // treated as ordinary letters.
    EXPECT_EQ(labelText("Category"), "<U>ARTS</U>");
    EXPECT_EQ(labelText("Champion"), "<i>Eve</i> - 3/30 in 9s");
    // Button texts keep their "&": it is not a shortcut marker.
    auto* tom = find<QPushButton>("Tom & Jerry");
    ASSERT_NE(tom, nullptr);
    // Qt takes a single "&" in a button's text as a shortcut marker and draws "&&" as one "&". The
    // accessible name keeps the original text, so the lookup above uses "Tom & Jerry".
    EXPECT_EQ(tom->text(), "Tom && Jerry");
    ASSERT_NE(find<QPushButton>("&Save"), nullptr);
    QTest::mouseClick(tom, Qt::LeftButton);
    // The click is judged by the original answer, not by the doubled button text.
    EXPECT_EQ(labelText("Feedback"), "Correct! Well done.");
}

TEST_F(TriviaScreenTest, aChallengeIsPlayedByClicksToItsCompletionDialog) {
    openScreen();
    // Starting a challenge uses up two replies from the sync server, this one first and then the
    // questions.
    server.enqueueJson(envelope(success({{"count", 30}})));
    server.enqueueJson(envelope(success({{"data", challengeData()}})));
    click("Start 30-Question Challenge");
    settle();
    ASSERT_TRUE(controller().isChallengeMode());

    EXPECT_TRUE(shows("Daily Challenge"));
    EXPECT_FALSE(shows("Daily Trivia"));
    EXPECT_FALSE(shows("Start 30-Question Challenge"));
    EXPECT_FALSE(shows("Champion"));
    EXPECT_EQ(labelText("Question number"), "Question 1 / 30");
    EXPECT_EQ(labelText("Seconds"), "0s");
    EXPECT_EQ(labelText("Category"), "SCIENCE");
    // The ticker redraws the seconds without any click.
    clock->advance(7'400);
    // 7.4 seconds show as 7, since only whole seconds count. Moving the clock redraws nothing by
    // itself; the wait runs the event loop so that the ticker can.
    waitUntil([this] { return labelText("Seconds") == "7s"; });

    for (int n = 1; n <= 30; ++n) {
        ASSERT_EQ(labelText("Question"), QStringLiteral("Question %1").arg(n));
        // The first 27 answers are right and the last 3 wrong, which gives the 27/30 expected
        // below.
        clickOption(n <= 27);
        // The last question offers Submit Score in place of Next Question.
        if (n < 30) {
            ASSERT_TRUE(shows("Next Question"));
            click("Next Question");
        }
    }
    clock->advance(88'500); // 95.9 s in all
    ASSERT_TRUE(shows("Submit Score"));
    EXPECT_EQ(labelText("Question number"), "Question 30 / 30");

    // Answers the submission; the reply after it is the champion loaded again, which the card
    // shows at the end.
    server.enqueueJson(envelope(success()));
    server.enqueueJson(envelope(success({{"champName", "User 0"}, {"score", 27}, {"time", 95}})));
    click("Submit Score");
    waitUntil([this] { return openDialog() != nullptr; });
    QWidget* dialog = openDialog();
    EXPECT_EQ(dialog->windowTitle(), "Challenge Complete!");
    bool textShown = false;
    // 7.4 + 88.5 = 95.9 seconds, and the expected text has 95, not 96.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        textShown = textShown || label->text() == "You scored 27/30 in 95 seconds.";
    EXPECT_TRUE(textShown);

    // Returning to free play loads a new question, so its reply must be waiting before the button
    // is clicked.
    questionService.enqueueJson(QByteArray::fromStdString(publicQuestion("Back home").dump()));
    QPushButton* returnButton = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "Return to Arcade")
            returnButton = button;
    ASSERT_NE(returnButton, nullptr);
    QTest::mouseClick(returnButton, Qt::LeftButton);
    settle();
    ASSERT_EQ(controller().questionText(), "Back home");

    EXPECT_TRUE(shows("Daily Trivia"));
    EXPECT_FALSE(shows("Daily Challenge"));
    auto* done = find<QPushButton>("Challenge Completed Today");
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->isEnabled());
    EXPECT_EQ(labelText("Champion"), "User 0 - 27/30 in 95s");
    EXPECT_EQ(labelText("Correct"), "0"); // the challenge left the free-play counts alone
}

TEST_F(TriviaScreenTest, theBackArrowLeavesAndStopsARunningChallenge) {
    openScreen();
    server.enqueueJson(envelope(success()));
    server.enqueueJson(envelope(success({{"data", challengeData()}})));
    click("Start 30-Question Challenge");
    settle();
    ASSERT_TRUE(controller().isChallengeMode());
    ASSERT_TRUE(controller().isTickerRunning());
    // Leaving deletes the screen, and this pointer then becomes null. The fixture's own `screen`
    // does not, so neither it nor controller() may be used after the wait.
    QPointer<DailyTriviaScreen> shown(screen);

    click("Back");
    waitUntil([&shown] { return shown.isNull(); });
    EXPECT_EQ(navigator->depth(), 1);
    // The three are the champion request on opening and the two that started the challenge.
    EXPECT_EQ(server.requests().size(), 3); // nothing was sent on leaving
}
