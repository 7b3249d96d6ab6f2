/*
 * Checks that the editor screen is usable without a mouse and describes itself to assistive tools.
 * The tests open an entry through the fixture, act on the text with simulated keys, and read the
 * result from the editor or from Qt's accessibility interfaces. Formatting shortcuts take effect
 * after a short delay, so their results are waited for, not read at once.
 */
#include "ui/accessibility/keyboard_walk.h"
#include "ui/editor/formatting_toolbar.h"
#include "ui/editor_screen/editor_screen_fixture.h"

#include <QAccessible>
#include <QTest>
#include <QToolButton>

namespace {

// An empty result stands both for a widget without a description and for one without an accessible
// interface.
QString descriptionOf(QWidget* widget) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
    return node ? node->text(QAccessible::Description) : QString();
}

TEST_F(EditorScreenTest, thePlaceholderIsTheDescriptionWhileTheTextIsEmpty) {
    open({std::nullopt, std::nullopt, "2025-04-02", EntryType::Journal, {}});
    RichTextEditor& editor = screen->editor();
    EXPECT_EQ(descriptionOf(&editor), EditorScreen::kPlaceholder);

    editor.setFocus();
    QTest::keyClicks(&editor, "Dear diary");
    EXPECT_EQ(descriptionOf(&editor), "");

    // Emptying the text by hand must bring the placeholder back, so the description follows the
    // current text and not how the entry was opened.
    editor.selectAll();
    QTest::keyClick(&editor, Qt::Key_Delete);
    EXPECT_EQ(descriptionOf(&editor), EditorScreen::kPlaceholder);
}

TEST_F(EditorScreenTest, anEntryWithTextHasNoPlaceholderDescription) {
    openContent("Already written");
    EXPECT_EQ(descriptionOf(&screen->editor()), "");
}

TEST_F(EditorScreenTest, tabReachesEveryControlAndEachIsNamed) {
    openContent("x");
    keyboard::expectUsableByKeyboard(
        &window, screen, {"Save", "Cancel", "Entry text", "Share Task with (Username or Email)"});
}

// The toolbar's buttons never take the focus from the text, so each has its keys.
TEST_F(EditorScreenTest, formattingAndLinksAreReachedByKeys) {
    openContent("word");
    RichTextEditor& editor = screen->editor();
    // Qt matches shortcuts only in an active window, so without this wait the keys below could go
    // unanswered.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const struct {
        // Also the key by which the button is looked up in the toolbar, so it has to match the
        // button's name there.
        const char* name;
        QKeySequence keys;
        std::function<bool()> applied;
    } cases[] = {
        {"Bold", QKeySequence(Qt::CTRL | Qt::Key_B), [&] { return editor.selectionHas("bold"); }},
        {"Italic", QKeySequence(Qt::CTRL | Qt::Key_I),
         [&] { return editor.selectionHas("italic"); }},
        {"Numbered list", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_7),
         [&] { return editor.currentLineIs("ordered"); }},
        {"Bullet list", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_8),
         [&] { return editor.currentLineIs("bullet"); }},
        {"Check list", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_9),
         [&] { return editor.currentLineIs("check"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.setFocus();
        editor.selectAll();
        // Makes sure the format is not already on; otherwise the wait below would succeed without
        // the shortcut doing anything. The list cases work on the same line one after another, so
        // each starts from the previous case's list.
        ASSERT_FALSE(c.applied());
        QTest::keySequence(&editor, c.keys);
        // A button's shortcut shows it pressed for a moment, then clicks it.
        EXPECT_TRUE(QTest::qWaitFor(c.applied, 2000));
        // The text must keep the focus, so that typing can go on straight after formatting.
        EXPECT_EQ(QApplication::focusWidget(), &editor);
        // The keys are what assistive tools announce for the button.
        auto* toolbar = screen->findChild<FormattingToolbar*>();
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(toolbar->button(c.name));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->actionInterface(), nullptr);
        EXPECT_TRUE(button->actionInterface()
                        ->keyBindingsForAction(QAccessibleActionInterface::pressAction())
                        .contains(c.keys.toString()));
    }

    // With "word" selected, the link prompt's title begins with the selected text. The prompt is
    // waited for because it need not be there when the key press returns.
    editor.selectAll();
    QTest::keySequence(&editor, QKeySequence(Qt::CTRL | Qt::Key_K));
    ASSERT_TRUE(waitUntil([&] { return !asker.prompts.empty(); }));
    EXPECT_TRUE(asker.prompts.front().title.startsWith("word"));
}

} // namespace
