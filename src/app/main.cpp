/*
 * Starts the program in one of three ways: it prints information and ends, runs a backup command
 * without a window, or brings up the desktop application. The desktop path first claims the single
 * instance, then makes the platform adapters, wires tray, instance and application signals to the
 * window host, and starts the asynchronous start-up that delivers the first window. The objects
 * shared by these steps are locals of main(), so their order of declaration is also their
 * lifetime: the last one made is the first one destroyed.
 */
#include "app/backup_command.h"
#include "app/command_line.h"
#include "app/crash_report.h"
#include "app/main_window_host.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "platform/app_info.h"
#include "platform/build_config.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/console_writer.h"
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
#include <QIcon>
#include <QLocale>
#include <cstdio>

namespace {

// The names the desktop knows the program by; set before anything reads them.
void setIdentity() {
    // QStandardPaths builds the application data folder from the organization and application
    // names, so the crash report's path depends on these calls having run. The setters are static
    // and work before an application object exists.
    QApplication::setOrganizationName(QStringLiteral("Jotvale"));
    QApplication::setApplicationName(QStringLiteral("Jotvale"));
    QApplication::setApplicationDisplayName(QStringLiteral("Jotvale"));
    QApplication::setApplicationVersion(QString::fromLatin1(buildconfig::kVersion));
    QApplication::setDesktopFileName(QStringLiteral("org.jotvale.Jotvale"));
}

// Needed because QCoreApplication::arguments() gives nothing before an application object exists,
// and main() must read the arguments first to decide which kind of object to make.
QStringList argumentList(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The exit code when another Jotvale already runs in this session; nothing when this one starts.
std::optional<int> exitForLaterStart(SingleInstance& instance) {
    switch (instance.claim()) {
    case SingleInstance::Claim::First:
        return std::nullopt;
    case SingleInstance::Claim::NoBus:
        console::printLine(
            QStringLiteral("No session bus: a second Jotvale started now would not be noticed."));
        return std::nullopt;
    case SingleInstance::Claim::AlreadyRunning:
        console::printLine(QStringLiteral("Jotvale is already running; its window was shown."));
        // This is an optional that holds 0, not an empty one: main() tests whether there is a
        // value, so it ends here with exit code 0. An empty optional means go on.
        return 0;
    case SingleInstance::Claim::OtherNotAnswering:
        break;
    }
    console::printLine(
        QStringLiteral("Jotvale is already running but does not answer; not starting again."));
    return 1;
}

// The references are kept across the suspension, so services, platform, window and host must
// outlive this task. The window is stored in main()'s pointer before it is shown; the host watches
// it but does not own it.
QCoro::Task<> showFirstWindow(AppServices& services, const StartupPlatform& platform,
                              std::unique_ptr<QWidget>& window, MainWindowHost& host) {
    window = co_await startApplication(services, platform);
    host.show(window.get());
}

} // namespace

int main(int argc, char* argv[]) {
    setIdentity();
    if (commandline::asksForInformation(argumentList(argc, argv))) {
        // A QCoreApplication needs no display, so the information can also be printed from a plain
        // terminal session. It must exist before arguments() is called below.
        const QCoreApplication console(argc, argv);
        std::fputs(
            commandline::informationText(QCoreApplication::arguments()).toLocal8Bit().constData(),
            stdout);
        return 0;
    }
    // Decided before the QApplication is made, so that an export or a restore also runs on a
    // machine without a display.
    if (const auto command = commandline::backupCommand(argumentList(argc, argv))) {
        const QCoreApplication headless(argc, argv);
        commandline::rejectUnknownOptions(headless);
        if (commandline::asksForBothBackupCommands(QCoreApplication::arguments())) {
            console::printLine(QStringLiteral("Give either --export or --restore, not both."));
            return 1;
        }
        return runBackupCommand(*command);
    }
    QApplication application(argc, argv);
    commandline::rejectUnknownOptions(application);
    // The window's work prints many lines (every reminder's alarm at each refresh); they must
    // not wait for the terminal.
    console::writeInBackground();
    // QLocale objects made without a locale follow this one from here on, whatever the system is
    // set to: 1234.5 is formatted as 1,234.5 on a German desktop too.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("org.jotvale.Jotvale"),
                         QIcon(QStringLiteral(":/assets/icon/app_icon.ico"))));

    // Declared before the services and the window, so it is destroyed after them: the bus name is
    // given back only when this process has let go of its database object.
    SingleInstance instance(QDBusConnection::sessionBus());
    if (const std::optional<int> exitCode = exitForLaterStart(instance))
        return *exitCode;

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

    // The window answers the tray and later starts of the program.
    MainWindowHost host(*adapters.preferences, [tray] { return tray->isShown(); });
    // The tray starts from the preference the host read in its constructor; later choices reach
    // the host through keepRunningInTrayChosen below.
    tray->setKeepRunningInTray(host.keepsRunningInTray());
    QObject::connect(tray.get(), &SystemTrayIcon::showWindowRequested, &host,
                     &MainWindowHost::present);
    QObject::connect(tray.get(), &SystemTrayIcon::keepRunningInTrayChosen, &host,
                     &MainWindowHost::setKeepRunningInTray);
    QObject::connect(tray.get(), &SystemTrayIcon::quitRequested, &application, &QApplication::quit);
    QObject::connect(&instance, &SingleInstance::activationRequested, &host,
                     &MainWindowHost::present);
    // The Close event saves the placement as well; this covers an end of the program in which the
    // window gets no such event. Before the first window exists savePlacement() does nothing.
    QObject::connect(&application, &QApplication::aboutToQuit, &host,
                     &MainWindowHost::savePlacement);

    // Moving the bundle moves the shared pointers, not the adapters they point to, so the host's
    // reference to the preferences stays valid.
    const StartupPlatform platform{std::move(adapters), crashreport::defaultPath()};
    AppServices services;
    std::unique_ptr<QWidget> window;
    // The task begins to run at this call and returns at its first real suspension; the event loop
    // in exec() then carries it on. Until it has finished, present() finds no window and returns.
    QCoro::Task<> start = showFirstWindow(services, platform, window, host);
    return application.exec();
}
