#pragma once

#include <QString>
#include <QUrl>
#include <memory>

class AppInfo;
class Clock;
class HttpClient;
class PreferencesStore;

// What talking to the sync server needs from the platform: the preferences that hold the user
// and the sync state, the HTTP client, the clock, the computer's name and the server's address.
// Shared by the journal service and the account screens, for the life of the process.
struct ServerAccess {
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<const AppInfo> appInfo;
    QString serverBaseUrl; // no trailing slash

    // The address of one server operation, e.g. operationUrl("SYNCDATABASE").
    QUrl operationUrl(const QString& operation) const;

    // The real platform pieces and the configured server address, over `preferences`.
    static ServerAccess system(std::unique_ptr<PreferencesStore> preferences);
};
