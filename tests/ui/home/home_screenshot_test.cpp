#include "ui/home/home_screen_fixture.h"

#include "support/run_task.h"
#include "ui/home/entry_list_view.h"
#include "ui/home/home_body_column.h"
#include "ui/theme.h"

#include <QDir>
#include <QTest>

namespace {

QString richNote(const QString& heading, const QString& body) {
    return QStringLiteral(R"([{"insert":"%1","attributes":{"bold":true}},{"insert":"\n%2\n"}])")
        .arg(heading, body);
}

// Not a check: pictures of the home screen for people to look at. scripts/screenshot-home runs it
// on a virtual display with JOTVALE_HOME_SCREENSHOTS naming the folder; other runs skip it.
TEST_F(HomeScreenTest, screenshotsInLightAndDarkTheme) {
    const QString folder = qEnvironmentVariable("JOTVALE_HOME_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set JOTVALE_HOME_SCREENSHOTS to a folder to take the pictures";
    QDir().mkpath(folder);
    const QString link = server.baseUrl() + "/entry/";
    const QString anchor =
        R"([{"insert":"Trip planning: see "},{"insert":"packing list","attributes":{"link":")" +
        link + R"(201"}},{"insert":" and "},{"insert":"budget","attributes":{"link":")" + link +
        R"(202"}},{"insert":"\n"}])";
    const QString packing =
        R"([{"insert":"Packing list: "},{"insert":"tent","attributes":{"link":")" + link +
        R"(203"}},{"insert":", stove, maps\n"}])";
    seed({entryRow("101", richNote("Morning pages", "Slept well, walked by the river before work. "
                                                    "The blossoms are out early this year."),
                   "2025-03-10 07:45:00"),
          entryRow("102", "Call the plumber about the kitchen tap", "2025-03-10 00:00:00", 1),
          entryRow("103", "Water the plants", "2025-03-07 08:00:00", 1, "DAILY"),
          entryRow("104", anchor, "2025-03-09 20:10:00"),
          entryRow("201", packing, "2025-03-09 20:00:00"),
          entryRow("202", "Budget: fuel 80, food 120, site 45", "2025-03-09 19:55:00"),
          entryRow("203", "Tent: check the poles and pegs", "2025-03-08 10:00:00", 1),
          entryRow("105", "Book club: finish chapters 4 to 7 before Thursday", "2025-03-06 18:30:00"),
          entryRow("106", richNote("Ideas", "A small shelf for the hallway; ask Sam about tools."),
                   "2025-03-05 21:00:00"),
          entryRow("107", "Renew the car insurance", "2025-03-04 09:00:00", 1, "MONTHLY"),
          entryRow("108", "Quiet day. Read, cooked a stew, early night.", "2025-03-03 22:00:00"),
          entryRow("109", "Send the quarterly report", "2025-03-12 09:00:00", 1),
          "UPDATE JOURNAL_ENTRIES SET IS_PINNED = 1 WHERE ENTRYID = '105'",
          "UPDATE JOURNAL_ENTRIES SET ASSIGNED_TO = 'sam@example.test' WHERE ENTRYID = '109'",
          "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, RECURRENCE_RULE, "
          "TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, "
          "IS_ACTIVE, ISDELETED) VALUES ('9001', 'Gym', '', 18, 0, 'WEEKLY', NULL, NULL, NULL, "
          "'1,4', 0, 1, 1, 0), ('9002', 'Dentist', '', 10, 30, 'ONCE', 2025, 3, 20, '', 0, 1, 1, "
          "0)"});
    window.resize(900, 1000);
    openScreen();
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
    take("home");

    // The calendar scrolled halfway out of the column with the list.
    screen->bodyColumn().scrollColumnBy(screen->bodyColumn().headerHeight() / 2);
    take("home-scrolled");
    screen->bodyColumn().scrollColumnBy(-screen->bodyColumn().headerHeight());

    testsupport::runTask(screen->controller().list()._updateFilterSelection("Tasks"));
    testsupport::runTask(screen->controller().list().daySelected(
        QDateTime(QDate(2025, 3, 10), QTime(0, 0)), QDateTime(QDate(2025, 3, 10), QTime(0, 0))));
    settle();
    take("home-tasks-day");

    testsupport::runTask(screen->controller().list()._updateFilterSelection("ResetAll"));
    settle();
    for (const QString id : {"104", "201", "203"}) {
        HomeEntry entry;
        for (const HomeEntry& listed : screen->controller().list().entries())
            if (listed.id == id)
                entry = listed;
        ASSERT_EQ(entry.id, id);
        testsupport::runTask(screen->controller().trail()._loadChildLinks(entry));
    }
    settle();
    take("home-trail");
}

} // namespace
