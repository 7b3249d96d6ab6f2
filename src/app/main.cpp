#include "app/crash_report.h"
#include "app/startup.h"
#include "platform/app_info.h"
#include "platform/build_config.h"
#include "platform/clock.h"
#include "platform/documents_folder.h"
#include "platform/freedesktop_notifier.h"
#include "platform/http_client.h"
#include "platform/settings_preferences_store.h"
#include "platform/system_session_token_store.h"
#include "ui/app_services.h"
#include "ui/desktop_url_launcher.h"
#include "ui/system_clipboard.h"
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

    // Every adapter to the operating system is made here, once.
    const auto tray = std::make_shared<SystemTrayIcon>();
    // Without a notification service on the session bus, notifications become tray messages.
    TrayMessageNotifier trayMessages(*tray);
    const auto notifier = std::make_shared<FreedesktopNotifier>();
    notifier->setFallback(&trayMessages);
    PlatformBundle adapters;
    adapters.clock = std::make_shared<SystemClock>();
    adapters.preferences = std::make_shared<SettingsPreferencesStore>();
    adapters.http = std::make_shared<NetworkHttpClient>();
    adapters.sessionTokens = SystemSessionTokenStore::open();
    adapters.appInfo = std::make_shared<SystemAppInfo>();
    adapters.clipboard = std::make_shared<SystemClipboard>();
    adapters.urlLauncher = std::make_shared<DesktopUrlLauncher>();
    adapters.notifier = notifier;
    adapters.tray = tray;
    adapters.documents = std::make_shared<StandardDocumentsFolder>();
    adapters.serverBaseUrl = QString::fromUtf8(buildconfig::kServerBaseUrl);
    const StartupPlatform platform{std::move(adapters), crashreport::defaultPath()};

    AppServices services;
    std::unique_ptr<QWidget> window;
    QCoro::Task<> start = showFirstWindow(services, platform, window);
    return application.exec();
}
