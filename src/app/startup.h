#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class Clock;
class DesktopNotifier;
class DocumentsFolder;
class PreferencesStore;
class TrayIcon;
struct AppServices;

// What start-up takes from the operating system.
struct StartupPlatform {
    Clock& clock;
    DocumentsFolder& documents;
    DesktopNotifier& notifier;
    TrayIcon& tray;
    // Opens the preferences store; may throw when it cannot be read.
    std::function<std::unique_ptr<PreferencesStore>()> openPreferences;
    QString crashReportPath;
};

// The start-up sequence after the toolkit is up: checks the local time zone, sets up the
// notification service, creates the database, the query helper and the journal service, warms
// the database up, reads who is logged in and builds the application frame with its first screen.
// When anything but the warm-up fails it writes the crash report and returns the fallback screen
// instead. The returned window is not shown yet.
QCoro::Task<std::unique_ptr<QWidget>> startApplication(AppServices& services,
                                                       const StartupPlatform& platform);
