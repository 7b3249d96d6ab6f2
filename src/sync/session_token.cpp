/*
 * Decides which login tokens may be used, and attaches, keeps and drops them. Requests go through
 * postJsonWithSession, which loads the kept token, checks it and adds the header before posting.
 * The same check runs when a token is saved and again when it is loaded, so a stored text that
 * fails it is not sent. Without a token store, requests go out with no session header.
 */
#include "sync/session_token.h"

#include "platform/session_token_store.h"
#include "sync/wire_json.h"

namespace session {

namespace {
constexpr qsizetype kMaxTokenLength = 4096;

bool isTokenCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u'-' || u == u'.' || u == u'_' || u == u'~' || u == u'+' || u == u'/';
}
} // namespace

bool isUsableToken(QStringView token) {
    if (token.isEmpty() || token.size() > kMaxTokenLength)
        return false;
    qsizetype end = token.size();
    // Strips the closing "=" signs, the only place where they are allowed: "ab==" leaves "ab" to
    // check, while "a=b" is left whole and fails at its "=".
    while (end > 0 && token[end - 1] == u'=')
        --end;
    // The token consisted of "=" signs only.
    if (end == 0)
        return false;
    for (qsizetype i = 0; i < end; ++i)
        if (!isTokenCharacter(token[i]))
            return false;
    return true;
}

// `server` is taken by value: the copy lives in the coroutine and keeps the shared store alive
// across the suspension.
QCoro::Task<HttpHeaders> authorizationHeaders(ServerAccess server) {
    HttpHeaders headers;
    if (!server.sessionTokens)
        co_return headers;
    const std::optional<QString> token = co_await server.sessionTokens->load();
    // The check admits ASCII characters only, so toLatin1() loses nothing and no line break can
    // get into the header.
    if (token && isUsableToken(*token))
        headers.append({QByteArrayLiteral("Authorization"), "Bearer " + token->toLatin1()});
    co_return headers;
}

QCoro::Task<HttpResponse> postJsonWithSession(ServerAccess server, QString operation,
                                              QByteArray utf8Json) {
    HttpHeaders headers = co_await authorizationHeaders(server);
    const QUrl url = server.operationUrl(operation);
    co_return co_await server.http->postJson(url, std::move(utf8Json), std::move(headers));
}

QCoro::Task<> keepFromReply(ServerAccess server, nlohmann::json result) {
    if (!server.sessionTokens)
        co_return;
    // Stays empty when "token" is missing or not a string; the empty text is not usable, so both
    // cases end in forgetting the earlier token.
    QString token;
    if (const nlohmann::json* member = wirejson::present(result, "token");
        member && member->is_string())
        token = wirejson::toQString(member->get<std::string>());
    if (isUsableToken(token))
        co_await server.sessionTokens->save(token);
    else
        co_await server.sessionTokens->forget();
}

QCoro::Task<> forget(ServerAccess server) {
    if (server.sessionTokens)
        co_await server.sessionTokens->forget();
}

QCoro::Task<> end(ServerAccess server) {
    try {
        HttpHeaders headers = co_await authorizationHeaders(server);
        // No header means that there is no usable token and so no session to name to the server;
        // only the forgetting below remains.
        if (!headers.isEmpty()) {
            const QUrl url = server.operationUrl(QStringLiteral("LOGOUT"));
            QByteArray body = QByteArrayLiteral("{}");
            // Whatever comes back, the session is over here: the reply is not judged.
            auto asking =
                server.http->postJson(url, std::move(body), std::move(headers), kLogOutTimeout);
            co_await asking;
        }
    } catch (const std::exception&) {
        // No connection, or no token to read: the local log-out goes on all the same.
    }
    // Stands after the handler because C++ allows no co_await inside a catch block; here it runs
    // both after a reply and after a caught failure.
    co_await forget(server);
}

} // namespace session
