/*
 * Runs FreedesktopNotifier against a fake server on a private bus, so real D-Bus calls and signals
 * pass between two connections. A test starts the server with chosen capabilities, sets up the
 * notifier, shows notifications and then lets the server play the user; the callbacks write what
 * they hear into one list of events. Signals arrive through the event loop, so a test waits for
 * the event before it checks or goes on. The last test adds NotificationService on top and follows
 * a click up to its tap signal.
 */
#include "fake_notification_server.h"
#include "platform/freedesktop_notifier.h"
#include "reminders/notification_service.h"
#include "support/console_capture.h"
#include "support/notifier_doubles.h"
#include "support/run_task.h"
#include "support/settable_clock.h"

#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

class FreedesktopNotifierTest : public testing::Test {
protected:
    void SetUp() override {
        // An empty address means that no private bus could be started. Skipping in SetUp also
        // keeps the test body from running.
        if (bus.address().isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed (Debian package dbus-daemon)";
    }

    std::unique_ptr<FakeNotificationServer> startServer(QStringList capabilities) {
        auto server = std::make_unique<FakeNotificationServer>(bus.connect("server"),
                                                               std::move(capabilities));
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(server->registered());
        return server;
    }

    PrivateBus bus;
    QStringList events;

    // The callbacks append to the fixture's own list, so the order of the strings in events is the
    // order in which the notifier reported things.
    DesktopNotification notification(const QString& body) {
        DesktopNotification n;
        n.title = "Task Reminder";
        n.body = body;
        n.onShown = [this] { events.append("shown"); };
        n.onClicked = [this] { events.append("clicked"); };
        n.onClosed = [this](const QString& reason) { events.append("closed " + reason); };
        return n;
    }
};

TEST_F(FreedesktopNotifierTest, showsEscapedTextAndReportsShownClickedAndClosed) {
    // The capabilities decide how the body is sent: with "body-markup" its special characters are
    // escaped, so the user reads the tags as plain text instead of seeing them applied.
    auto server = startServer({"body", "body-markup", "actions"});
    FreedesktopNotifier notifier(bus.connect("client"));
    notifier.setup("Jotvale", NotificationShortcutPolicy::Ignore);

    runTask(notifier.show(notification("Buy <b>milk</b> & eggs")));
    ASSERT_EQ(server->shown.size(), 1);
    const auto& shown = server->shown.first();
    EXPECT_EQ(shown.appName, "Jotvale");
    EXPECT_EQ(shown.summary, "Task Reminder");
    EXPECT_EQ(shown.body, "Buy &lt;b&gt;milk&lt;/b&gt; &amp; eggs");
    EXPECT_TRUE(shown.actions.contains("default"));
    EXPECT_EQ(events, QStringList({"shown"}));

    // Neither this click nor the next may be reported. Signals of one sender arrive in order, so
    // both have been handled by the time the real click is, and a wrong report would show up in
    // the final list as a second "clicked".
    server->click(shown.id, "other-action");
    server->click(shown.id + 100); // someone else's notification
    server->click(shown.id);
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 2; }));
    server->close(shown.id, 2);
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 3; }));
    EXPECT_EQ(events, QStringList({"shown", "clicked", "closed userCanceled"}));
}

TEST_F(FreedesktopNotifierTest, aServerWithoutMarkupGetsTheTextAsWritten) {
    auto server = startServer({"body"});
    FreedesktopNotifier notifier(bus.connect("client"));
    notifier.setup("Jotvale", NotificationShortcutPolicy::Ignore);
    runTask(notifier.show(notification("a < b & c")));
    ASSERT_EQ(server->shown.size(), 1);
    EXPECT_EQ(server->shown.first().body, "a < b & c");
}

TEST_F(FreedesktopNotifierTest, closeAllClosesOnlyTheNotificationsStillOpen) {
    auto server = startServer({"body"});
    FreedesktopNotifier notifier(bus.connect("client"));
    notifier.setup("Jotvale", NotificationShortcutPolicy::Ignore);
    for (int i = 0; i < 3; ++i)
        runTask(notifier.show(notification("n")));
    // The fake server numbers from 1, so this is the second of the three. Reason 1 reaches the
    // callback as "timedOut", as reason 2 above reached it as "userCanceled".
    server->close(2, 1);
    // The notifier learns of the close only when the signal is handled. Without this wait closeAll
    // could still count number 2 as open and ask for it too.
    ASSERT_TRUE(waitUntil([&] { return events.contains("closed timedOut"); }));

    runTask(notifier.closeAll());
    QList<uint> closed = server->closeRequests;
    std::sort(closed.begin(), closed.end()); // in no particular order
    EXPECT_EQ(closed, QList<uint>({1, 3}));
}

TEST_F(FreedesktopNotifierTest, withoutANotificationServiceTheFallbackShowsIt) {
    FreedesktopNotifier notifier(bus.connect("client"));
    notifier.setup("Jotvale", NotificationShortcutPolicy::Ignore);
    // No server was started here, and with no fallback set the failure has to reach the caller.
    EXPECT_THROW(runTask(notifier.show(notification("x"))), std::runtime_error);

    RecordingNotifier fallback;
    notifier.setFallback(&fallback);
    runTask(notifier.show(notification("x")));
    ASSERT_EQ(fallback.shown.size(), 1);
    EXPECT_EQ(fallback.shown.first().title, "Task Reminder");
    // A single "shown" proves that the failed first attempt did not report success.
    EXPECT_EQ(events, QStringList({"shown"}));
}

TEST_F(FreedesktopNotifierTest, aClickOnAFiredTaskNotificationReachesTheTapChannel) {
    auto server = startServer({"body", "actions"});
    FreedesktopNotifier notifier(bus.connect("client"));
    RecordingTray tray;
    // 30 ms before ten, so the task scheduled for 10:00 fires almost at once in real time.
    SettableClock clock(
        QDateTime(QDate(2025, 3, 10), QTime(9, 59, 59, 970), QTimeZone("Europe/Berlin")),
        "Europe/Berlin");
    NotificationService service(notifier, tray, clock);
    runTask(service.init());
    QStringList taps;
    QObject::connect(&service, &NotificationService::onNotificationTap,
                     [&](const QString& id) { taps.append(id); });
    ConsoleCapture console;

    runTask(service.scheduleReminder("Pay rent", 42, "1741600000000042", QDate(2025, 3, 10),
                                     QTime(10, 0), "Task Reminder"));
    // Waiting for the line that confirms the showing, and not just for the server's record, makes
    // sure the reply has come back to the service before the click is sent.
    ASSERT_TRUE(
        waitUntil([&] { return console.contains("✅ WINDOWS OS CONFIRMED NOTIFICATION SHOWN!"); }));
    ASSERT_EQ(server->shown.size(), 1);
    server->click(server->shown.first().id);
    ASSERT_TRUE(waitUntil([&] { return !taps.isEmpty(); }));
    // The tap carries the payload given when scheduling, not the reminder id 42 and not the id the
    // server gave out.
    EXPECT_EQ(taps, QStringList({"1741600000000042"}));
}

} // namespace
