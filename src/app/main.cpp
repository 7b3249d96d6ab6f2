#include "app/crash_report.h"
#include "app/startup.h"
#include "platform/clock.h"
#include "platform/documents_folder.h"
#include "platform/freedesktop_notifier.h"
#include "platform/settings_preferences_store.h"
#include "ui/app_services.h"
#include "ui/system_tray_icon.h"
#include "ui/tray_message_notifier.h"

#include <QApplication>
#include <QLocale>

namespace {
QCoro::Task<> showFirstWindow(AppServices& services, const StartupPlatform& platform,
                              std::unique_ptr<QWidget>& window) {
    window = co_await startApplication(services, platform);
    window->show();
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Jotvale"));
    QApplication::setApplicationName(QStringLiteral("Jotvale"));
    QApplication::setApplicationDisplayName(QStringLiteral("Jotvale"));
    QApplication::setDesktopFileName(QStringLiteral("jotvale"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    SystemClock clock;
    StandardDocumentsFolder documents;
    FreedesktopNotifier notifier;
    SystemTrayIcon tray;
    // Without a notification service on the session bus, notifications become tray messages.
    TrayMessageNotifier trayMessages(tray);
    notifier.setFallback(&trayMessages);
    const StartupPlatform platform{
        clock,
        documents,
        notifier,
        tray,
        [] { return std::make_unique<SettingsPreferencesStore>(); },
        crashreport::defaultPath(),
    };

    AppServices services;
    std::unique_ptr<QWidget> window;
    QCoro::Task<> start = showFirstWindow(services, platform, window);
    return application.exec();
}
