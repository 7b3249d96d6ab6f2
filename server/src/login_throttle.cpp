/*
 * Keeps a sliding window of failure times for each address and each account key, in two separate
 * maps. allows() drops expired times and compares what is left with the limit, but counts nothing
 * itself; failed() adds the entries. Both hold mutex_ throughout, and the private helpers rely on
 * that.
 */
#include "login_throttle.h"

#include <algorithm>
#include <vector>

namespace jotvale::server {

LoginThrottle::LoginThrottle(LoginLimits limits, Clock clock)
    : limits_(limits)
    , clock_(std::move(clock)) {}

bool LoginThrottle::allows(const std::string& address, const std::string& nameKey) {
    std::lock_guard lock(mutex_);
    const Micros now = clock_();
    // Both are checked even when the first says no, so each forgets what has aged out.
    const bool addressOk = underLimit(byAddress_, address, limits_.perAddress, now);
    const bool accountOk = underLimit(byAccount_, nameKey, limits_.perAccount, now);
    return addressOk && accountOk;
}

void LoginThrottle::failed(const std::string& address, const std::string& nameKey) {
    std::lock_guard lock(mutex_);
    const Micros now = clock_();
    record(byAddress_, address, limits_.perAddress, now);
    record(byAccount_, nameKey, limits_.perAccount, now);
}

bool LoginThrottle::underLimit(Failures& failures, const std::string& key, std::size_t limit,
                               Micros now) {
    const auto found = failures.find(key);
    if (found == failures.end())
        return true;
    auto& times = found->second;
    // Times are appended as they happen, so the oldest is in front. With a 15-minute window, a
    // failure stops counting once exactly 15 minutes have passed.
    while (!times.empty() && now - times.front() >= limits_.window)
        times.pop_front();
    if (times.empty()) {
        failures.erase(found);
        return true;
    }
    // With a limit of 10, nine remembered failures still pass and the tenth closes the door.
    return times.size() < limit;
}

void LoginThrottle::record(Failures& failures, const std::string& key, std::size_t limit,
                           Micros now) {
    // Only a new key makes the map grow, so a known one never triggers the sweep.
    if (failures.size() >= maxKeys && !failures.count(key))
        forgetOld(failures, now);
    auto& times = failures[key];
    times.push_back(now);
    // Only the latest `limit` failures can decide anything.
    while (times.size() > std::max<std::size_t>(limit, 1))
        times.pop_front();
}

void LoginThrottle::forgetOld(Failures& failures, Micros now) {
    std::erase_if(failures, [&](const auto& item) {
        // The latest failure decides: once it has expired, so have the earlier ones.
        return item.second.empty() || now - item.second.back() >= limits_.window;
    });
    if (failures.size() < maxKeys)
        return;
    // Still full of recent failures: drop the half with the oldest latest failure.
    std::vector<Micros> latest;
    latest.reserve(failures.size());
    // back() is valid here because the sweep above removed empty entries.
    for (const auto& [key, times] : failures)
        latest.push_back(times.back());
    auto middle = latest.begin() + static_cast<std::ptrdiff_t>(latest.size() / 2);
    std::nth_element(latest.begin(), middle, latest.end());
    const Micros cut = *middle;
    // With 100,000 keys the cut is the time at index 50,000, so at least 50,001 go. Ties with the
    // cut go too, which guarantees room even when all times are equal.
    std::erase_if(failures, [&](const auto& item) { return item.second.back() <= cut; });
}

} // namespace jotvale::server
