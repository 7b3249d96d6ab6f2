#pragma once

#include "platform/platform_bundle.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <memory>

struct AppServices;

// What start-up takes from the operating system: every platform adapter, made once by main(),
// and where the crash report goes.
struct StartupPlatform {
    PlatformBundle adapters;
    QString crashReportPath;
};

// The start-up sequence after the toolkit is up: keeps the platform adapters in `services`,
// checks the local time zone, sets up the notification service, creates the database, the query helper and the journal service, warms
// the database up, reads who is logged in and builds the application frame with its first screen.
// When anything but the warm-up fails it writes the crash report and returns the fallback screen
// instead. The returned window is not shown yet.
QCoro::Task<std::unique_ptr<QWidget>> startApplication(AppServices& services,
                                                       const StartupPlatform& platform);
