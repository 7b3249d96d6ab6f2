#include "ui/reminders/prompt_dialog_fixture.h"

#include "ui/theme.h"

#include <QDir>
#include <QTest>

namespace {

// Not a check: pictures of the reminder editor for people to look at. scripts/screenshot-prompt-
// dialog runs it on a virtual display with JOTVALE_PROMPT_DIALOG_SCREENSHOTS naming the folder;
// other runs skip it.
TEST_F(PromptDialogTest, screenshotsOfEveryRepeatKindInLightAndDarkTheme) {
    const QString folder = qEnvironmentVariable("JOTVALE_PROMPT_DIALOG_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set JOTVALE_PROMPT_DIALOG_SCREENSHOTS to a folder to take the pictures";
    QDir().mkpath(folder);

    open();
    dialog->resize(480, 900);
    type("Reminder Title", "VAT Submission");
    type("Message (Optional)", "Quarterly return, due at noon");
    const auto take = [&](const QString& label) {
        choose("Repeat", label);
        for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
            theme::apply(mode);
            dialog->setPalette(theme::paletteFor(mode));
            QTest::qWait(300);
            const QString file = QStringLiteral("prompt-dialog-") + label.toLower() +
                                 (mode == ThemeMode::Light ? "-light.png" : "-dark.png");
            EXPECT_TRUE(dialog->grab().save(QDir(folder).filePath(file)));
        }
    };
    take("Once");
    choose("Repeat", "Weekly");
    click("Friday");
    take("Weekly");
    choose("Repeat", "Monthly");
    click("Exact date 15");
    click("Last Day");
    take("Monthly");
    choose("Repeat", "Yearly");
    choose("In Month", "March");
    take("Yearly");
    click("Cancel");
}

} // namespace
