/*
 * Checks what NotificationService::init does to the notifier and the tray. The doubles here only
 * record what they are given, and the notifier can be told to throw from setup, which shows that
 * the tray is not touched after a failed setup.
 */
#include "platform/desktop_notifier.h"
#include "reminders/notification_service.h"
#include "support/run_task.h"
#include "support/settable_clock.h"

#include <gtest/gtest.h>

namespace {

struct RecordingNotifier final : DesktopNotifier {
    void setup(const QString& name, NotificationShortcutPolicy policy) override {
        // Throws before anything is recorded, as a notifier would that never got as far as being
        // set up.
        if (fail)
            throw std::runtime_error("no notifier");
        applicationName = name;
        shortcutPolicy = policy;
    }
    bool fail = false;
    QString applicationName;
    // Empty until setup has run, so a policy that was never passed cannot look like one that was.
    std::optional<NotificationShortcutPolicy> shortcutPolicy;
};

struct RecordingTray final : TrayIcon {
    void setIcon(const QString& resource) override { icons.append(resource); }
    void addListener(TrayListener* listener) override { listeners.append(listener); }
    QStringList icons;
    QList<TrayListener*> listeners;
};

TEST(NotificationServiceInit, setsUpTheNotifierShowsTheAppIconAndListensToTheTray) {
    RecordingNotifier notifier;
    RecordingTray tray;
    SettableClock clock;
    NotificationService service(notifier, tray, clock);
    testsupport::runTask(service.init());

    EXPECT_EQ(notifier.applicationName, "Jotvale");
    EXPECT_EQ(notifier.shortcutPolicy, NotificationShortcutPolicy::Ignore);
    EXPECT_EQ(tray.icons, QStringList({"assets/icon/app_icon.ico"}));
    ASSERT_EQ(tray.listeners.size(), 1);
    // The cast gives the address of the service's TrayListener part, which is the pointer the tray
    // was handed; with several base classes it may differ from the address of the service.
    EXPECT_EQ(tray.listeners[0], static_cast<TrayListener*>(&service));
}

TEST(NotificationServiceInit, aNotifierThatCannotBeSetUpFailsTheInit) {
    RecordingNotifier notifier;
    notifier.fail = true;
    RecordingTray tray;
    SettableClock clock;
    NotificationService service(notifier, tray, clock);
    // The error has to come out of the task that init returns, so the caller can see that
    // notifications do not work.
    EXPECT_THROW(testsupport::runTask(service.init()), std::runtime_error);
    EXPECT_TRUE(tray.icons.isEmpty());
}

} // namespace
