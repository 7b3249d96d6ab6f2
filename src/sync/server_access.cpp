#include "sync/server_access.h"

#include "platform/platform_bundle.h"
#include "sync/session_token.h"

QUrl ServerAccess::operationUrl(const QString& operation) const {
    return QUrl(serverBaseUrl + QStringLiteral("/MobileSync.aspx/") + operation);
}

QCoro::Task<> ServerAccess::forgetSession() const {
    // Not a coroutine itself: the copy keeps what the forgetting needs alive however long it takes.
    return session::forget(*this);
}

QCoro::Task<> ServerAccess::endSession() const {
    return session::end(*this);
}

ServerAccess ServerAccess::over(const PlatformBundle& platform) {
    ServerAccess access;
    access.preferences = platform.preferences;
    access.sessionTokens = platform.sessionTokens;
    access.http = platform.http;
    access.clock = platform.clock;
    access.appInfo = platform.appInfo;
    access.serverBaseUrl = platform.serverBaseUrl;
    return access;
}
