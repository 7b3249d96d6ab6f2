#pragma once

#include "platform/http_client.h"
#include "sync/server_access.h"

#include <QCoroTask>
#include <QString>
#include <QStringView>
#include <nlohmann/json.hpp>

// The login session the server hands out: login and registration replies carry it as "token",
// and the requests that act for the user (the sync, a trivia score) present it as
// "Authorization: Bearer <token>". A server that hands out none gets no such header. The token
// is never printed and never stored in the preferences.
namespace session {

// A token that may go into a header: 1 to 4096 characters of the bearer-token alphabet (letters,
// digits and -._~+/, then any "="). Anything else is never sent.
bool isUsableToken(QStringView token);

// The session header when a usable token is kept; no header otherwise (also when the server
// access has no token store).
QCoro::Task<HttpHeaders> authorizationHeaders(ServerAccess server);

// POSTs `utf8Json` to the server operation `operation` with the session header when there is
// one. The sync and the trivia calls that act for the user send through this.
QCoro::Task<HttpResponse> postJsonWithSession(ServerAccess server, QString operation,
                                              QByteArray utf8Json);

// After a successful login or registration: keeps the reply's "token" in place of any earlier
// one, or forgets the earlier one when the reply brings no usable token. Throws
// SessionTokenError when the token cannot be kept.
QCoro::Task<> keepFromReply(ServerAccess server, nlohmann::json result);

// Forgets the kept token (log-out, factory reset). Never throws.
QCoro::Task<> forget(ServerAccess server);

// The longest a log-out waits for the server: the user is leaving, and the session expires on the
// server by itself anyway.
inline constexpr HttpTimeout kLogOutTimeout = std::chrono::seconds(10);

// Log-out: asks the server to end the session ("LOGOUT" with the session header), then forgets
// the token. Never throws, and the token is forgotten whatever the server does: one that lacks the
// operation, refuses it or cannot be reached leaves its session to expire on its own. Sends
// nothing when no usable token is kept. Factory reset ends the session the same way.
QCoro::Task<> end(ServerAccess server);

} // namespace session
