/*
 * Seeds a daily reminder, opens the reminders screen and works it with Tab and key presses: names
 * and reach first, then the editor for an existing and a new reminder, then the options menu. The
 * last test uses the mouse instead, to show that a message lying over a button does not swallow
 * the click.
 */
#include "ui/accessibility/keyboard_walk.h"
#include "ui/reminders/prompt_card.h"
#include "ui/reminders/prompt_screen_fixture.h"
#include "ui/reminders/prompt_title_bar.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Both values are filled in by one `arg` call, so a "%1" inside a title stays as it is. They land
// between single quotes unchanged, so callers pass text without a quote.
QString dailyReminder(const QString& id, const QString& title) {
    return QStringLiteral("INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, "
                          "RECURRENCE_RULE, TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, "
                          "SHOW_ON_CALENDAR, IS_ACTIVE, SYNC_FLAGS, ISDELETED) VALUES ('%1', '%2', "
                          "'', 9, 0, 'DAILY', NULL, NULL, NULL, '', 1, 1, '000000000000000', 0)")
        .arg(id, title);
}

TEST_F(PromptScreenTest, tabReachesEveryControlAndEachIsNamed) {
    seed({dailyReminder("r1", "Rent")});
    openScreen();
    keyboard::expectUsableByKeyboard(
        &window, screen,
        {"Show Cluttered Reminders", "Back to Dashboard & Show All", "Sync with Server",
         "More Options", "Rent", "Active", "Mark as Cluttered", "Delete Reminder", "Journal",
         "Tasks", "+ Reminders"});
}

TEST_F(PromptScreenTest, theMainActionsWorkFromTheKeyboard) {
    seed({dailyReminder("r1", "Rent")});
    openScreen();
    ASSERT_TRUE(keyboard::tabTo(&window, "Rent"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    waitUntil([this] { return editorOpenings.size() == 1; });
    ASSERT_TRUE(editorOpenings[0].existing.has_value());
    EXPECT_EQ(editorOpenings[0].existing->title, "Rent");

    ASSERT_TRUE(keyboard::tabTo(&window, "+ Reminders"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // `editorOpenings` keeps growing during the test: the first opening stays at index 0, so the
    // new one is awaited as a count of two and read at index 1.
    waitUntil([this] { return editorOpenings.size() == 2; });
    EXPECT_FALSE(editorOpenings[1].existing.has_value());
    settle();

    ASSERT_TRUE(keyboard::tabTo(&window, "More Options"));
    QToolButton& more = screen->titleBar().moreButton();
    EXPECT_EQ(QApplication::focusWidget(), &more);
    // The menu runs its own loop while open: it is closed from inside it.
    bool menuShown = false;
    // The timer has to be armed before the key press, because the press may not return until the
    // menu has closed.
    QTimer::singleShot(50, [&menuShown] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    QTest::keyClick(&more, Qt::Key_Space);
    // Waiting 100 ms outlasts the 50 ms timer, so it has fired before `menuShown` is read and
    // before that variable goes out of scope, even when no menu opened.
    QTest::qWait(100);
    EXPECT_TRUE(menuShown);
}

// "Syncing..." lies over the bottom bar; "Journal" under it still answers.
TEST_F(PromptScreenTest, aClickOnJournalUnderTheSyncMessageLeavesForTheJournal) {
    openScreen();
    brief->showMessage(QStringLiteral("Syncing..."));
    QPushButton* journal = nullptr;
    for (QPushButton* button : screen->findChildren<QPushButton*>())
        if (button->text() == "Journal")
            journal = button;
    ASSERT_NE(journal, nullptr);
    const QPoint target = journal->mapTo(&window, journal->rect().center());
    ASSERT_TRUE(brief->geometry().contains(target)) << "the message must cover the button";

    // The click goes to the native window rather than to `journal`, so Qt itself decides which
    // widget lies under the point; a click sent straight to the button would bypass the message.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, target);
    EXPECT_EQ(navigator->depth(), 1);
    ASSERT_TRUE(closed.has_value());
    EXPECT_FALSE(brief->isVisible()) << "the message left with its screen";
}

} // namespace
