#include "ui/reminders/prompt_screen_fixture.h"

#include "ui/theme.h"

#include <QDir>
#include <QLocale>
#include <QTest>

namespace {

// Not a check: pictures of the reminders screen for people to look at.
// scripts/screenshot-reminders runs it on a virtual display with JOTVALE_REMINDERS_SCREENSHOTS
// naming the folder; other runs skip it.
TEST_F(PromptScreenTest, screenshotsInLightAndDarkTheme) {
    const QString folder = qEnvironmentVariable("JOTVALE_REMINDERS_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set JOTVALE_REMINDERS_SCREENSHOTS to a folder to take the pictures";
    QDir().mkpath(folder);
    // The program runs in US English (its main() says so); this run is a process of its own.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    window.resize(560, 960);

    const auto take = [&](const QString& name) {
        for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
            theme::apply(mode);
            window.setPalette(theme::paletteFor(mode));
            QTest::qWait(300);
            const QString file =
                name + (mode == ThemeMode::Light ? QStringLiteral("-light.png") : "-dark.png");
            EXPECT_TRUE(window.grab().save(QDir(folder).filePath(file)));
        }
    };

    openScreen();
    take("reminders-empty");
    navigator->pop();

    const QString insert = QStringLiteral(
        "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, RECURRENCE_RULE, "
        "TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, "
        "IS_ACTIVE) VALUES ('%1', '%2', '', %3, 0, '%4', 2025, %5, %6, '%7', %8, "
        "'%4' IN ('ONCE', 'MONTHLY', 'MONTHLY_NTH', 'YEARLY'), %9)");
    seed({insert.arg("rent", "Pay the rent", "9", "MONTHLY", "1", "1", "1,15", "1", "1"),
          insert.arg("dentist", "Dentist", "10", "ONCE", "3", "20", "", "0", "1"),
          insert.arg("vat", "VAT Submission", "8", "MONTHLY_NTH", "1", "5", "5", "0", "1"),
          insert.arg("gym", "Gym", "18", "WEEKLY", "1", "1", "1,3,5", "0", "1"),
          insert.arg("birthday", "Anna''s birthday", "9", "YEARLY", "3", "28", "", "0", "0"),
          insert.arg("water", "Water the plants", "7", "DAILY", "1", "1", "", "0", "1")});
    openScreen({QDate(2025, 3, 10), std::nullopt});
    clickDay(QDate(2025, 3, 20));
    settle();
    take("reminders-selected-day");
    navigator->pop();

    openScreen({std::nullopt, QStringLiteral("vat")});
    take("reminders-isolated");
}

} // namespace
