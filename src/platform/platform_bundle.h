#pragma once

#include <QString>
#include <memory>

class AppInfo;
class Clipboard;
class Clock;
class DesktopNotifier;
class DocumentsFolder;
class HttpClient;
class PreferencesStore;
class SessionTokenStore;
class TrayIcon;
class UrlLauncher;

// Every adapter to the operating system that the program uses, made once by main() (tests hand
// in doubles) and carried through start-up, which hands each service and screen the pieces it
// uses. Nothing below main() makes a real adapter of its own.
struct PlatformBundle {
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<HttpClient> http;
    // May be null: then no session token is kept or sent.
    std::shared_ptr<SessionTokenStore> sessionTokens;
    std::shared_ptr<const AppInfo> appInfo;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<UrlLauncher> urlLauncher;
    std::shared_ptr<DesktopNotifier> notifier;
    std::shared_ptr<TrayIcon> tray;
    std::shared_ptr<DocumentsFolder> documents;
    QString serverBaseUrl; // the sync server's address, no trailing slash
};
