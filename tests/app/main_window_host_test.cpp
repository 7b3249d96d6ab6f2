/*
 * Exercises MainWindowHost with plain widgets: storing and restoring the window's placement,
 * hiding to the tray instead of closing, and bringing the window back. The fixture's in-memory
 * preferences outlive the hosts, so building a second host on them plays the part of the next
 * program start. Whether the tray icon is there is answered by a callback that reads a flag of the
 * fixture.
 */
#include "app/main_window_host.h"
#include "support/memory_preferences.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

class MainWindowHostTest : public ::testing::Test {
protected:
    MemoryPreferences preferences;
    bool trayShown = true;
    // The callback reads the flag when it is called, not when it is made, so a test can change
    // trayShown after the fixture has been built.
    std::function<bool()> tray = [this] { return trayShown; };
};

TEST_F(MainWindowHostTest, theWindowComesBackWhereItWasClosed) {
    const QRect placed(140, 120, 700, 500);
    {
        // The inner scope ends the first run completely: window and host are gone before the
        // second pair is made, and what carries over is in the preferences.
        MainWindowHost host(preferences, tray);
        QWidget window;
        window.resize(300, 200);
        host.show(&window);
        window.setGeometry(placed);
        EXPECT_TRUE(window.close());
    }
    MainWindowHost host(preferences, tray);
    QWidget window;
    // A size other than 700 x 500, so the match below can only come from the stored placement.
    window.resize(300, 200);
    host.show(&window);
    EXPECT_EQ(window.geometry().size(), placed.size());
    EXPECT_EQ(window.geometry().topLeft(), placed.topLeft());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowHostTest, aMaximisedWindowComesBackMaximised) {
    {
        MainWindowHost host(preferences, tray);
        QWidget window;
        host.show(&window);
        window.showMaximized();
        window.close();
    }
    MainWindowHost host(preferences, tray);
    QWidget window;
    host.show(&window);
    EXPECT_TRUE(window.isMaximized());
}

TEST_F(MainWindowHostTest, aPlacementThatDoesNotReadBackLeavesTheWindowAsItIs) {
    // Text that cannot be decoded as a placement must be passed over, leaving the 321 x 234 set
    // below.
    preferences.setString(prefkeys::kWindowPlacement, QStringLiteral("not a placement"));
    MainWindowHost host(preferences, tray);
    QWidget window;
    window.resize(321, 234);
    host.show(&window);
    EXPECT_EQ(window.size(), QSize(321, 234));
}

// Closing ends the program (the window really closes) unless the user chose the tray and the
// tray icon is there to bring the window back.
TEST_F(MainWindowHostTest, closingHidesToTheTrayOnlyWhenChosenAndShown) {
    struct Case {
        bool keepRunning;
        bool trayShown;
        bool closes;
    };
    // All four combinations of the two conditions; only the last, with both true, keeps the window
    // from closing.
    for (const Case c : {Case{false, true, true}, Case{false, false, true}, Case{true, false, true},
                         Case{true, true, false}}) {
        SCOPED_TRACE(::testing::Message() << "keep " << c.keepRunning << " tray " << c.trayShown);
        trayShown = c.trayShown;
        MainWindowHost host(preferences, tray);
        // Set explicitly in each row, false included, because the choice is stored in the
        // preferences that the rows share.
        host.setKeepRunningInTray(c.keepRunning);
        QWidget window;
        host.show(&window);
        // QWidget::close() returns false when the close event is refused. The window is out of
        // sight either way, so the return value is what tells hiding from closing.
        EXPECT_EQ(window.close(), c.closes);
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(preferences.getString(prefkeys::kWindowPlacement).has_value());
    }
}

TEST_F(MainWindowHostTest, theTrayChoiceIsRemembered) {
    // Each statement builds a host that is gone at the end of the line, so the choice can pass
    // from one to the next only through the preferences. With nothing stored the answer is false.
    EXPECT_FALSE(MainWindowHost(preferences, tray).keepsRunningInTray());
    MainWindowHost(preferences, tray).setKeepRunningInTray(true);
    EXPECT_TRUE(MainWindowHost(preferences, tray).keepsRunningInTray());
    MainWindowHost(preferences, tray).setKeepRunningInTray(false);
    EXPECT_FALSE(MainWindowHost(preferences, tray).keepsRunningInTray());
}

TEST_F(MainWindowHostTest, presentBringsBackAHiddenOrMinimisedWindow) {
    MainWindowHost host(preferences, tray);
    host.present(); // before the window exists: nothing to do, nothing breaks
    QWidget window;
    host.show(&window);
    window.showMinimized();
    host.present();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());

    // The fixture's tray flag is true by default, so with this choice close() hides the window and
    // present() has a hidden one to bring back.
    host.setKeepRunningInTray(true);
    ASSERT_FALSE(window.close());
    ASSERT_FALSE(window.isVisible());
    host.present();
    EXPECT_TRUE(window.isVisible());
}

} // namespace
