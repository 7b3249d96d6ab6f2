/*
 * Works the trivia screen from the keyboard: one test checks names and Tab order reach, the other
 * answers with Space and leaves through "Back".
 */
#include "ui/accessibility/keyboard_walk.h"
#include "ui/trivia/trivia_screen_fixture.h"

#include <QApplication>
#include <QTest>

namespace {

TEST_F(TriviaScreenTest, tabReachesEveryControlAndEachIsNamed) {
    openScreen();
    keyboard::expectUsableByKeyboard(&window, screen,
                                     {"Back", "Start 30-Question Challenge", "4", "3", "5", "22"});
}

TEST_F(TriviaScreenTest, anAnswerIsGivenAndTheScreenLeftFromTheKeyboard) {
    openScreen();
    ASSERT_TRUE(keyboard::tabTo(&window, "4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // The count of correct answers is read only once "Next Question" shows that the answer was
    // taken.
    waitUntil([this] { return shows("Next Question"); });
    EXPECT_EQ(labelText("Correct"), "1");

    ASSERT_TRUE(keyboard::tabTo(&window, "Back"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(navigator->depth(), 1);
}

} // namespace
