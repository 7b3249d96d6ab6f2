#pragma once

#include "credentials.h"
#include "login_throttle.h"
#include "user_names.h"
#include "storage.h"
#include "wire.h"

#include <optional>
#include <string_view>

namespace jotvale::server {

inline constexpr const char* loginRefusedMessage = "Invalid username or password.";

// Registration, login and the session tokens that later requests present.
class Accounts {
public:
    Accounts(Storage& storage, PasswordHasher& hasher, Clock clock, LoginLimits loginLimits = {});

    // Both answer {"status","userId","token"}; refusals come as Refusal or BadRequest.
    Json registerUser(const Json& payload);
    // Failed logins are counted against the client's address and the account name; past the
    // limits every attempt is refused alike, whether the account exists or not.
    Json login(const Json& payload, const std::string& clientAddress);

    // The session behind "Authorization: Bearer <token>", which must belong to userId.
    SessionRecord authorise(std::optional<std::string_view> bearerToken, std::int64_t userId);
    // The session behind the token, whoever it belongs to. A session unused for longer than
    // sessionIdleLimit is ended and refused; each use moves its expiry on.
    SessionRecord requireSession(std::optional<std::string_view> bearerToken);
    // Ends the session behind the token; succeeds also when there is none.
    Json logout(std::optional<std::string_view> bearerToken);

    static constexpr Micros sessionIdleLimit = 90LL * 86'400 * 1'000'000;
    // A session's last use is written at most this often, so most requests only read it.
    static constexpr Micros sessionTouchInterval = 3600LL * 1'000'000;

private:
    Json openSession(std::int64_t userId);
    // Gives accounts made under an older way of keying names the current key, once per database.
    void rekeyOldNames();

    Storage& storage_;
    PasswordHasher& hasher_;
    Clock clock_;
    LoginThrottle throttle_;
};

} // namespace jotvale::server
