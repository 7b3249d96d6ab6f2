/*
 * Opens the reminder dialog through its fixture and drives it from the keyboard. One test checks
 * that Tab reaches each expected control and that the controls have names; the other closes the
 * dialog once with Escape and once with Return, then compares what was stored.
 */
#include "ui/accessibility/keyboard_walk.h"
#include "ui/reminders/prompt_dialog_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

TEST_F(PromptDialogTest, tabReachesEveryControlAndEachIsNamed) {
    open();
    keyboard::expectUsableByKeyboard(dialog, dialog,
                                     {"Reminder Title", "Message (Optional)", "Repeat",
                                      "Change Date", "Change Time", "Show on Calendar", "Save",
                                      "Cancel"});
}

TEST_F(PromptDialogTest, enterSavesAndEscapeCancels) {
    const struct {
        const char* name;
        Qt::Key key;
        bool saved;
        QStringList stored;
    } cases[] = {
        {"Escape", Qt::Key_Escape, false, {}},
        {"Enter", Qt::Key_Return, true, {"Rent||9:0|ONCE|2024-12-5||011"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        type("Reminder Title", "Rent");
        // The key press goes to whichever widget holds the focus, so the title field must have it
        // first; on a button, Return could trigger that button instead.
        ASSERT_TRUE(keyboard::tabTo(dialog, "Reminder Title"));
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(finish(), c.saved);
        EXPECT_EQ(storedRules(), c.stored);
        // The closed dialog goes before the next one opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(dialog.isNull());
    }
}

} // namespace
