#include "platform/clock.h"
#include "platform/freedesktop_notifier.h"
#include "reminders/notification_service.h"
#include "support/console_capture.h"
#include "support/notifier_doubles.h"
#include "support/run_task.h"

#include <QDBusConnection>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// Shows a real notification on the session bus's notification daemon and waits for someone (the
// demo script, through dunstctl) to click it. Runs only when the demo script asks for it, since it
// needs a daemon and a click from outside.
TEST(RealDesktopNotification, aClickOnTheDaemonsNotificationReachesTheTapChannel) {
    if (qEnvironmentVariable("JOTVALE_NOTIFICATION_DEMO") != QLatin1String("1"))
        GTEST_SKIP() << "run through scripts/notification-demo";
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus";

    FreedesktopNotifier notifier;
    RecordingTray tray;
    SystemClock clock; // the daemon shows it at the real moment
    NotificationService service(notifier, tray, clock);
    testsupport::runTask(service.init());
    QStringList taps;
    QObject::connect(&service, &NotificationService::onNotificationTap,
                     [&](const QString& id) { taps.append(id); });

    // The next whole minute, as a task notification would be scheduled.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime target = now.addSecs(60 - now.time().second()).addMSecs(-now.time().msec());
    std::cout << "Notification due at " << target.toString("HH:mm:ss").toStdString() << std::endl;
    testsupport::runTask(service.scheduleReminder("Pay rent <b>before</b> noon & smile", 1,
                                                  "1741600000000042", target.date(), target.time(),
                                                  "Task Reminder"));
    ASSERT_TRUE(waitUntil([&] { return !taps.isEmpty(); }, std::chrono::seconds(120)))
        << "the notification was not clicked within two minutes";
    EXPECT_EQ(taps, QStringList({"1741600000000042"}));
    std::cout << "Tap received for entry " << taps.first().toStdString() << std::endl;
}

} // namespace
