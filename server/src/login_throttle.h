#pragma once

#include "time_stamps.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace jotvale::server {

// How many failed logins are let through per client address and per account name before further
// attempts are refused without looking at the password.
struct LoginLimits {
    std::size_t perAddress = 10;
    std::size_t perAccount = 20;
    Micros window = 15LL * 60 * 1'000'000; // failures older than this are forgotten
};

inline constexpr const char* loginThrottledMessage =
    "Too many failed logins. Please wait a few minutes and try again.";

// Counts failed logins by address and by account name key. Names that belong to no account count
// like real ones, so the refusal never tells whether an account exists.
class LoginThrottle {
public:
    LoginThrottle(LoginLimits limits, Clock clock);

    // False when the address or the account has used up its failures within the window.
    bool allows(const std::string& address, const std::string& nameKey);
    void failed(const std::string& address, const std::string& nameKey);

    // Keys remembered at most; beyond it the oldest failures make room.
    static constexpr std::size_t maxKeys = 100'000;

private:
    using Failures = std::unordered_map<std::string, std::deque<Micros>>;
    bool underLimit(Failures& failures, const std::string& key, std::size_t limit, Micros now);
    void record(Failures& failures, const std::string& key, std::size_t limit, Micros now);
    void forgetOld(Failures& failures, Micros now);

    LoginLimits limits_;
    Clock clock_;
    std::mutex mutex_;
    Failures byAddress_;
    Failures byAccount_;
};

} // namespace jotvale::server
