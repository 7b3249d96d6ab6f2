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
    {
        SCOPED_TRACE("Escape");
        open();
        type("Reminder Title", "Rent");
        ASSERT_TRUE(keyboard::tabTo(dialog, "Reminder Title"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(finish());
        EXPECT_TRUE(storedRules().isEmpty());
    }
    {
        SCOPED_TRACE("Enter");
        open();
        type("Reminder Title", "Rent");
        ASSERT_TRUE(keyboard::tabTo(dialog, "Reminder Title"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(finish());
        ASSERT_EQ(storedRules().size(), 1);
        EXPECT_TRUE(storedRules()[0].startsWith("Rent|"));
    }
}

} // namespace
