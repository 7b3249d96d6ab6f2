// The "More Options" items that clear the device, and the about box, driven through the menu.
#include "ui/home/home_screen_fixture.h"

#include "ui/common/choice_dialog.h"
#include "ui/home/entry_list_view.h"
#include "ui/home/home_calendar.h"
#include "ui/home/home_empty_state.h"
#include "ui/home/home_title_bar.h"
#include "ui/theme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// Adds to the shared fixture what these tests need to read an open dialog and to fill the device
// beforehand. The dialog helpers go by the texts a user sees, so rewording a button or a label
// breaks the tests that name it.
class HomeMenuTest : public HomeScreenTest {
protected:
    // Searches the whole widget tree below the dialog and returns the first button whose text
    // equals the label exactly, or null, so callers assert on the result before using it.
    static QPushButton* button(ChoiceDialog* dialog, const QString& label) {
        for (QPushButton* candidate : dialog->findChildren<QPushButton*>())
            if (candidate->text() == label)
                return candidate;
        return nullptr;
    }
    // Joins the texts of the labels with line breaks, so a test can look for a sentence without
    // knowing which label holds it.
    static QString dialogText(ChoiceDialog* dialog) {
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            texts << label->text();
        return texts.join('\n');
    }
    // Seeds one synced entry, one entry changed here, a reminder, a quick link and a notebook.
    void seedDevice() {
        // The UPDATE needs entry 2 to exist, so it stands after the INSERTs. It leaves exactly one
        // changed entry for the wipe question to count.
        seed({entryRow("1", "On the server", "2025-03-10 08:00:00"),
              entryRow("2", "Changed here", "2025-03-10 09:00:00"),
              "UPDATE JOURNAL_ENTRIES SET ISDIRTY = 1 WHERE ENTRYID = '2'",
              "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, "
              "RECURRENCE_RULE, IS_ACTIVE, SHOW_ON_CALENDAR) VALUES ('9001', 'Gym', '', 18, 0, "
              "'DAILY', 1, 1)",
              "INSERT INTO USER_URLS (URL_ID, TITLE, URL) VALUES ('u1', 'Docs', "
              "'https://example.org')",
              "INSERT INTO VIRTUAL_NOTEBOOKS (NOTEBOOK_ID, NAME, QUERY_PAYLOAD) VALUES ('n1', "
              "'Tasks', '{}')"});
    }
};

TEST_F(HomeMenuTest, wipeDataAsksWithCancelAsTheDefaultAndOnlyThenEmptiesListAndCalendar) {
    seedDevice();
    openScreen();
    ASSERT_EQ(screen->listView().model()->rowCount(), 2);

    menuItem("Wipe Data")->trigger();
    ChoiceDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Wipe Data?");
    EXPECT_EQ(dialog->accessibleName(), "Wipe Data?");
    // Of the two seeded entries one has ISDIRTY set, hence "1 change" in the singular.
    EXPECT_TRUE(dialogText(dialog).contains(
        "1 change on this device has not reached the server yet and will be lost."))
        << dialogText(dialog).toStdString();
    QPushButton* cancel = button(dialog, "Cancel");
    QPushButton* wipe = button(dialog, "Wipe Data");
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(wipe, nullptr);
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_FALSE(wipe->isDefault());
    // Default button and focus are separate properties in Qt, so both are checked: Return sent to
    // the dialog follows the first, typing by a user the second.
    EXPECT_EQ(dialog->focusWidget(), cancel);
    // Enter takes the default: nothing is deleted.
    QTest::keyClick(dialog, Qt::Key_Return);
    // A QPointer turns null when its object is deleted, which a plain pointer would not show. The
    // wait therefore ends with the deletion, not merely with the closing.
    ASSERT_TRUE(waitUntil([dialog = QPointer<ChoiceDialog>(dialog)] { return !dialog; }));
    // Nothing is expected to happen, so there is no condition to wait for; the pause gives a
    // wrongly started wipe time to show.
    QTest::qWait(50);
    EXPECT_EQ(column("SELECT COUNT(*) FROM JOURNAL_ENTRIES"), QStringList{"2"});
    EXPECT_EQ(screen->listView().model()->rowCount(), 2);

    menuItem("Wipe Data")->trigger();
    answerDialog(waitForDialog(), "Wipe Data");
    ASSERT_TRUE(waitUntil([this] { return screen->bodyShown() == &screen->emptyState(); }));
    settle();
    EXPECT_EQ(column("SELECT COUNT(*) FROM JOURNAL_ENTRIES"), QStringList{"0"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM USER_REMINDERS"), QStringList{"0"});
    // Quick links and notebooks outlast the wipe, while entries and reminders go.
    EXPECT_EQ(column("SELECT URL_ID FROM USER_URLS"), QStringList{"u1"});
    EXPECT_EQ(column("SELECT NOTEBOOK_ID FROM VIRTUAL_NOTEBOOKS"), QStringList{"n1"});
    // Empty tables do not prove that the screen has read them again, so the controller's own dates
    // and reminders are checked as well.
    EXPECT_TRUE(screen->controller().list().datesWithEntries().isEmpty());
    EXPECT_TRUE(screen->controller().list().reminders().isEmpty());
    EXPECT_TRUE(screen->calendar().isVisibleTo(screen));
    EXPECT_EQ(navigator->top(), screen);
}

TEST_F(HomeMenuTest, factoryResetAskedAndConfirmedShowsTheLoginScreenAndUnbindsTheDevice) {
    seedDevice();
    // Ties the device to user 42 before the screen opens; the reset has to remove this value, and
    // cancelling has to keep it.
    preferences->setInt("locked_user_id", 42);
    openScreen();

    menuItem("Factory Reset")->trigger();
    ChoiceDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->accessibleName(), "Factory Reset?");
    ASSERT_NE(button(dialog, "Cancel"), nullptr);
    EXPECT_TRUE(button(dialog, "Cancel")->isDefault());
    answerDialog(dialog, "Cancel");
    QTest::qWait(50);
    EXPECT_EQ(preferences->getInt("locked_user_id"), std::optional<qint64>(42));
    EXPECT_EQ(navigator->top(), screen);

    menuItem("Factory Reset")->trigger();
    answerDialog(waitForDialog(), "Factory Reset");
    // The login screen is the placeholder that openScreen() supplies, known by its object name.
    // From here on `screen` must not be used, because the navigator deletes a screen it has
    // closed.
    ASSERT_TRUE(waitUntil([this] { return navigator->top()->objectName() == "LoginScreen"; }));
    EXPECT_FALSE(preferences->getInt("locked_user_id").has_value());
    EXPECT_EQ(column("SELECT COUNT(*) FROM JOURNAL_ENTRIES"), QStringList{"0"});
    EXPECT_EQ(column("SELECT URL_ID FROM USER_URLS"), QStringList{"u1"});
}

TEST_F(HomeMenuTest, appInfoShowsTheStandardAboutBoxWithTheNameAndVersion) {
    openScreen();
    // menuItem() compares the full text, so this label has to change together with the version set
    // in the fixture's constructor.
    menuItem("App Info (v1.4.2)")->trigger();
    QMessageBox* box = nullptr;
    // The about box is a QMessageBox, which waitForDialog() cannot return, so the top-level
    // widgets are polled instead. The visibility test passes over a box that is closed but not yet
    // deleted.
    ASSERT_TRUE(waitUntil([&box] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QMessageBox*>(top); found && found->isVisible())
                box = found;
        return box != nullptr;
    }));
    EXPECT_EQ(box->windowTitle(), "About Jotvale");
    EXPECT_EQ(box->accessibleName(), "About Jotvale");
    EXPECT_EQ(box->text(), "Jotvale");
    EXPECT_EQ(box->informativeText(), "v1.4.2");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    const QPointer<QMessageBox> shown(box);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&shown] { return !shown; })); // deleted once closed
}

} // namespace

namespace {

// Not a check: pictures of the wipe confirmation and the about box for people to look at.
// scripts/screenshot-home runs it on a virtual display with JOTVALE_HOME_SCREENSHOTS naming the
// folder; other runs skip it.
TEST_F(HomeMenuTest, screenshotsOfTheConfirmationAndTheAboutBox) {
    const QString folder = qEnvironmentVariable("JOTVALE_HOME_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set JOTVALE_HOME_SCREENSHOTS to a folder to take the pictures";
    QDir().mkpath(folder);
    seedDevice();
    openScreen();
    // One open screen is used for both themes, and the suffix keeps the second pair of pictures
    // from overwriting the first.
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        theme::apply(mode);
        window.setPalette(theme::paletteFor(mode));
        const QString suffix = mode == ThemeMode::Light ? "-light.png" : "-dark.png";

        menuItem("Wipe Data")->trigger();
        ChoiceDialog* dialog = waitForDialog();
        ASSERT_NE(dialog, nullptr);
        QTest::qWait(300);
        EXPECT_TRUE(dialog->grab().save(QDir(folder).filePath("home-wipe-confirmation" + suffix)));
        // Cancelling keeps the seeded entries, so the dark round asks the same question with the
        // same count.
        answerDialog(dialog, "Cancel");

        menuItem("App Info (v1.4.2)")->trigger();
        QMessageBox* box = nullptr;
        ASSERT_TRUE(waitUntil([&box] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<QMessageBox*>(top); found && found->isVisible())
                    box = found;
            return box != nullptr;
        }));
        QTest::qWait(300);
        EXPECT_TRUE(box->grab().save(QDir(folder).filePath("home-about" + suffix)));
        box->close();
        QTest::qWait(50);
    }
}

} // namespace
