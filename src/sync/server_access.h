#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <memory>

class AppInfo;
class Clock;
class HttpClient;
class PreferencesStore;
class SessionTokenStore;
struct PlatformBundle;

// What talking to the sync server needs from the platform: the preferences that hold the user
// and the sync state, the store of the login session's token, the HTTP client, the clock, the
// computer's name and the server's address. Shared by the journal service and the account
// screens, for the life of the process.
struct ServerAccess {
    std::shared_ptr<PreferencesStore> preferences;
    // Without one, no session token is kept or sent (see sync/session_token.h).
    std::shared_ptr<SessionTokenStore> sessionTokens;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<const AppInfo> appInfo;
    QString serverBaseUrl; // no trailing slash

    // The address of one server operation, e.g. operationUrl("SYNCDATABASE").
    QUrl operationUrl(const QString& operation) const;

    // Forgets the login session's token, for log-out and factory reset. Never throws; from the
    // call on, no request carries the old token.
    QCoro::Task<> forgetSession() const;
    // Log-out: tells the server to end the session, then forgets the token as forgetSession does.
    // Never throws; the token is forgotten even when the server cannot be told.
    QCoro::Task<> endSession() const;

    // The pieces of `platform` that talking to the server uses; they are shared, not copied.
    static ServerAccess over(const PlatformBundle& platform);
};
