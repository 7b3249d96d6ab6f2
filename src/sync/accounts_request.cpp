/*
 * Posts an account payload, decodes the reply and ties the device to the user it names. The lock
 * lives in the preferences and is compared with the reply's user id before anything is written.
 */
#include "sync/accounts_request.h"

#include "platform/http_client.h"
#include "platform/preferences_store.h"
#include "sync/session_token.h"
#include "sync/wire_json.h"

namespace accounts {

QCoro::Task<AccountReply> send(ServerAccess server, QString operation, const char* member,
                               nlohmann::ordered_json payload) {
    const QUrl url = server.operationUrl(operation);
    const QByteArray body = wirejson::wrapPayload(member, payload);
    const HttpResponse response = co_await server.http->postJson(url, body);
    AccountReply reply;
    reply.status = response.status;
    // For another status the result stays JSON null, so callers test the status first.
    if (response.status == 200)
        reply.result = wirejson::unwrapResult(response.text());
    co_return reply;
}

bool isSuccess(const nlohmann::json& result) {
    const nlohmann::json* status = wirejson::present(result, "status");
    // The type is tested first because get_ref throws on a value that is not a string. The match
    // is exact: "success" does not count.
    return status && status->is_string() && status->get_ref<const std::string&>() == "SUCCESS";
}

std::optional<QString> messageOf(const nlohmann::json& result) {
    if (const nlohmann::json* message = wirejson::present(result, "message"))
        return wirejson::textForm(*message);
    return std::nullopt;
}

qint64 userIdOf(const nlohmann::json& result) {
    const nlohmann::json* userId = wirejson::present(result, "userId");
    // 7 is accepted; "7" and 7.0 throw, as does a missing member.
    if (!userId || !userId->is_number_integer())
        throw wirejson::ReplyShapeError("The reply's \"userId\" is not an integer.");
    return userId->get<qint64>();
}

QCoro::Task<Binding> bindDevice(ServerAccess server, nlohmann::json result) {
    // Read before `result` is moved away below, and a bad id throws before anything is stored.
    const qint64 userId = userIdOf(result);
    PreferencesStore& preferences = *server.preferences;
    const std::optional<qint64> locked = preferences.getInt(prefkeys::kLockedUserId);
    // With 7 locked, user 7 may bind again and user 8 is turned away; with no lock stored, whoever
    // signs in takes it.
    if (locked && *locked != userId)
        co_return Binding::LockedToAnother;
    // The token first: a device bound without the session it needs could not sync.
    co_await session::keepFromReply(server, std::move(result));
    preferences.setInt(prefkeys::kLockedUserId, userId);
    // This is the id JournalService::syncWithServer() reads; without it, or with 0, a sync is
    // aborted.
    preferences.setInt(prefkeys::kCurrentUserId, userId);
    co_return Binding::Bound;
}

} // namespace accounts
