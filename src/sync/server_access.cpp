#include "sync/server_access.h"

#include "platform/app_info.h"
#include "platform/build_config.h"
#include "platform/clock.h"
#include "platform/http_client.h"
#include "platform/preferences_store.h"
#include "platform/system_session_token_store.h"
#include "sync/session_token.h"

QUrl ServerAccess::operationUrl(const QString& operation) const {
    return QUrl(serverBaseUrl + QStringLiteral("/MobileSync.aspx/") + operation);
}

QCoro::Task<> ServerAccess::forgetSession() const {
    // Not a coroutine itself: the copy keeps what the forgetting needs alive however long it takes.
    return session::forget(*this);
}

ServerAccess ServerAccess::system(std::unique_ptr<PreferencesStore> preferences) {
    ServerAccess access;
    access.preferences = std::move(preferences);
    access.sessionTokens = SystemSessionTokenStore::open();
    access.http = std::make_shared<NetworkHttpClient>();
    access.clock = std::make_shared<SystemClock>();
    access.appInfo = std::make_shared<SystemAppInfo>();
    access.serverBaseUrl = QString::fromUtf8(buildconfig::kServerBaseUrl);
    return access;
}
