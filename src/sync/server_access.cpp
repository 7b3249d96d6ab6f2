#include "sync/server_access.h"

#include "platform/app_info.h"
#include "platform/build_config.h"
#include "platform/clock.h"
#include "platform/http_client.h"
#include "platform/preferences_store.h"

QUrl ServerAccess::operationUrl(const QString& operation) const {
    return QUrl(serverBaseUrl + QStringLiteral("/MobileSync.aspx/") + operation);
}

ServerAccess ServerAccess::system(std::unique_ptr<PreferencesStore> preferences) {
    ServerAccess access;
    access.preferences = std::move(preferences);
    access.http = std::make_shared<NetworkHttpClient>();
    access.clock = std::make_shared<SystemClock>();
    access.appInfo = std::make_shared<SystemAppInfo>();
    access.serverBaseUrl = QString::fromUtf8(buildconfig::kServerBaseUrl);
    return access;
}
