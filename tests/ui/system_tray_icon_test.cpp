/*
 * Drives the tray icon without needing a desktop tray, by triggering its menu actions and emitting
 * its activation signal directly. The outcome is read in two ways: spies count the Qt signals that
 * ask for something, and a listener records the events reported to it. A single user action can
 * show up in both, so the tests check them separately.
 */
#include "ui/system_tray_icon.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct RecordingListener final : TrayListener {
    void onTrayEvent(TrayEvent event) override { events.append(event); }
    QList<TrayEvent> events;
};

// Separators are written as "--", so one comparison covers the wording, the order and the grouping
// of the menu.
QStringList menuTexts(SystemTrayIcon& tray) {
    QStringList texts;
    for (const QAction* action : tray.menu().actions())
        texts.append(action->isSeparator() ? QStringLiteral("--") : action->text());
    return texts;
}

// Matches the exact text and returns null when no item has it. Callers use the result at once, so
// their labels must follow the menu's wording.
QAction* menuAction(SystemTrayIcon& tray, const QString& text) {
    for (QAction* action : tray.menu().actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

TEST(SystemTrayIconMenu, offersShowTheTrayChoiceAndQuit) {
    SystemTrayIcon tray;
    EXPECT_EQ(menuTexts(tray),
              (QStringList{"Show Jotvale", "Keep Running in the Tray", "--", "Quit"}));
    EXPECT_EQ(tray.icon().contextMenu(), &tray.menu());
}

TEST(SystemTrayIconMenu, eachItemAsksForItsOwnThing) {
    SystemTrayIcon tray;
    RecordingListener listener;
    tray.addListener(&listener);
    QSignalSpy show(&tray, &SystemTrayIcon::showWindowRequested);
    QSignalSpy quit(&tray, &SystemTrayIcon::quitRequested);
    QSignalSpy keep(&tray, &SystemTrayIcon::keepRunningInTrayChosen);

    menuAction(tray, "Show Jotvale")->trigger();
    EXPECT_EQ(show.count(), 1);
    EXPECT_EQ(quit.count(), 0);

    // The item is a tick box: each trigger flips it, so the first signal carries true and the
    // second false.
    menuAction(tray, "Keep Running in the Tray")->trigger();
    menuAction(tray, "Keep Running in the Tray")->trigger();
    // Fatal on failure, because the next lines index both recorded signals.
    ASSERT_EQ(keep.count(), 2);
    EXPECT_EQ(keep.at(0).at(0).toBool(), true);
    EXPECT_EQ(keep.at(1).at(0).toBool(), false);

    menuAction(tray, "Quit")->trigger();
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(show.count(), 1);
    // One Show, two Keep Running and one Quit make 4 clicks.
    EXPECT_EQ(listener.events.count(TrayEvent::MenuItemClicked), 4);
}

TEST(SystemTrayIconMenu, theStoredChoiceIsTickedWithoutBeingAnnounced) {
    SystemTrayIcon tray;
    QSignalSpy keep(&tray, &SystemTrayIcon::keepRunningInTrayChosen);
    tray.setKeepRunningInTray(true);
    EXPECT_TRUE(menuAction(tray, "Keep Running in the Tray")->isChecked());
    // Restoring a saved setting must stay silent, or it would look like a new choice by the user.
    EXPECT_EQ(keep.count(), 0);
}

TEST(SystemTrayIconClick, aClickOrDoubleClickShowsTheWindowButTheMenuClickDoesNot) {
    struct Case {
        QSystemTrayIcon::ActivationReason reason;
        bool shows;
        TrayEvent event;
    };
    for (const Case c : {Case{QSystemTrayIcon::Trigger, true, TrayEvent::IconClicked},
                         Case{QSystemTrayIcon::DoubleClick, true, TrayEvent::IconClicked},
                         Case{QSystemTrayIcon::MiddleClick, false, TrayEvent::IconClicked},
                         Case{QSystemTrayIcon::Context, false, TrayEvent::IconRightClicked}}) {
        // The cases share the same checks, so the reason's number in the failure message tells
        // which one failed.
        SCOPED_TRACE(static_cast<int>(c.reason));
        // A new tray, listener and spy for each case keep counts from carrying over.
        SystemTrayIcon tray;
        RecordingListener listener;
        tray.addListener(&listener);
        QSignalSpy show(&tray, &SystemTrayIcon::showWindowRequested);
        emit tray.icon().activated(c.reason);
        EXPECT_EQ(show.count(), c.shows ? 1 : 0);
        // Comparing the whole list also catches a second event. A middle click, for one, is
        // reported as a click but shows no window.
        EXPECT_EQ(listener.events, QList<TrayEvent>{c.event});
    }
}

// Offscreen there is no tray, so a window closed to it could never come back.
TEST(SystemTrayIconClick, isNotShownWhereNoTrayExists) {
    SystemTrayIcon tray;
    tray.setIcon("assets/icon/app_icon.ico");
    tray.icon().show();
    // Compared with what the platform reports and not with false, so the test also holds on a
    // desktop that has a tray.
    EXPECT_EQ(tray.isShown(), QSystemTrayIcon::isSystemTrayAvailable());
}

} // namespace
