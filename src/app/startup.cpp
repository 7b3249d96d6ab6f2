/*
 * Runs the start-up steps in order and turns an exception from them into a crash report and a
 * fallback screen. runSteps() hands each object it makes to the services and goes on with the
 * reference it gets back, so later steps build on earlier ones and the objects outlive the
 * coroutine. startApplication() is the one place where failures are caught.
 */
#include "app/startup.h"

#include "app/crash_report.h"
#include "app/database_warm_up.h"
#include "kit/detached_task.h"
#include "platform/clock.h"
#include "platform/documents_folder.h"
#include "platform/preferences_store.h"
#include "reminders/missed_at_start.h"
#include "ui/app_services.h"
#include "ui/fallback_screen.h"
#include "ui/jotvale_app.h"
#include "ui/theme.h"

namespace {

void checkLocalTimeZone(const Clock& clock) {
    const QByteArray zoneName = clock.localZoneId();
    // Tested before the notification service and the database are made, so a zone Qt does not know
    // ends the start with neither of them created.
    if (!QTimeZone(zoneName).isValid())
        throw StartupFailure("The local time zone \"" + zoneName.toStdString() +
                             "\" is not in the time-zone database.");
}

QCoro::Task<std::unique_ptr<QWidget>> runSteps(AppServices& services,
                                               const StartupPlatform& platform) {
    // Copies the bundle, which shares the adapters themselves with the caller's copy. The services
    // below refer to adapters through this one.
    const PlatformBundle& adapters =
        services.platform.assign(std::make_unique<const PlatformBundle>(platform.adapters));
    checkLocalTimeZone(*adapters.clock);

    NotificationService& notifications = services.notificationService.assign(
        std::make_unique<NotificationService>(*adapters.notifier, *adapters.tray, *adapters.clock));
    co_await notifications.init();

    AppDatabase& db = services.db.assign(std::make_unique<AppDatabase>(*adapters.documents));
    CQuery& cQ = services.cQ.assign(std::make_unique<CQuery>(db));
    services.journalService.assign(
        std::make_unique<JournalService>(cQ, ServerAccess::over(adapters)));

    co_await warmUpDatabase(db, cQ);

    // Shown beside the first screen, not before it: the desktop may be slow to answer.
    LastRunKeeper& lastRun = services.lastRun.assign(
        std::make_unique<LastRunKeeper>(*adapters.preferences, *adapters.clock));
    // Nobody awaits this task, and it gets plain pointers: the services must keep these objects
    // alive until it is done. It comes after the warm-up because it queries through cQ.
    startDetached(
        reminders::raiseMissedReminders(&cQ, &notifications, &lastRun, adapters.clock.get()));

    const std::optional<qint64> userId = adapters.preferences->getInt(prefkeys::kCurrentUserId);

    theme::apply(theme::systemMode());
    co_return std::make_unique<JotvaleApp>(services, userId);
}

} // namespace

QCoro::Task<std::unique_ptr<QWidget>> startApplication(AppServices& services,
                                                       const StartupPlatform& platform) {
    QString error;
    QString trace;
    try {
        // The co_await must stay: returning the task itself would let its exception pass these
        // handlers.
        co_return co_await runSteps(services, platform);
    } catch (const StartupFailure& failure) {
        // StartupFailure is also a std::exception, so its handler has to come first; otherwise its
        // own trace would be lost.
        error = QString::fromUtf8(failure.what());
        trace = failure.stackTrace();
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
        // The stack is already unwound, so this trace shows where the error was caught, not where
        // it was thrown.
        trace = crashreport::currentStackTrace();
    }
    crashreport::write(platform.crashReportPath, error, trace);
    co_return std::make_unique<FallbackScreen>(platform.crashReportPath);
}
