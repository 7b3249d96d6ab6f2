#pragma once

#include "sync/server_access.h"

#include <QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The exchange shared by login and registration: one POST, then the result object of the reply.
namespace accounts {

struct AccountReply {
    int status = 0;        // the HTTP status
    nlohmann::json result; // the decoded "d" object; only when status is 200
};

// Sends `payload` wrapped under `member` to the server operation `operation`. A reply with status
// 200 is decoded (reply decoding rule, then the "d" text); a body that does not decode throws.
QCoro::Task<AccountReply> send(ServerAccess server, QString operation, const char* member,
                               nlohmann::ordered_json payload);

bool isSuccess(const nlohmann::json& result);
// The result's "message", when it has one.
std::optional<QString> messageOf(const nlohmann::json& result);
// The result's "userId"; throws unless it is a JSON integer.
qint64 userIdOf(const nlohmann::json& result);

enum class Binding { Bound, LockedToAnother };
// Binds the device to the user of the successful reply `result` unless another user holds the
// lock: keeps the reply's session token, then stores "locked_user_id" and "current_userid".
// Nothing is stored when the device is locked to another user. Throws when "userId" is not an
// integer or the token cannot be kept (the device then stays unbound).
QCoro::Task<Binding> bindDevice(ServerAccess server, nlohmann::json result);

} // namespace accounts
