#pragma once

#include "ui/common/choice_dialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Finds and answers the question dialogs a screen opens, as a user would: by clicking.
namespace choicedialogs {

// The question dialog on show, waited for; null (and a failed test) when none comes.
inline ChoiceDialog* waitForOne() {
    ChoiceDialog* found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&found] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<ChoiceDialog*>(top); dialog && dialog->isVisible())
                    found = dialog;
            return found != nullptr;
        },
        10000);
    EXPECT_TRUE(shown) << "no question dialog came";
    return found;
}

// Clicks the button labelled `buttonLabel`; fails the test when the dialog has none.
inline void answer(ChoiceDialog* dialog, const QString& buttonLabel) {
    ASSERT_NE(dialog, nullptr);
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == buttonLabel) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    FAIL() << "no button " << buttonLabel.toStdString();
}

} // namespace choicedialogs
