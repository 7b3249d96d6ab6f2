#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace jotvale::server {

// Microseconds since the Unix epoch, UTC. The server stamps every change with its own clock in this
// unit so that ordering never depends on a device's clock.
using Micros = std::int64_t;

// Injected wherever time matters, so tests can place the server at any date.
using Clock = std::function<Micros()>;
Clock systemClock();

// "YYYY-MM-DDTHH:MM:SS" (a space instead of the T, a fraction and a trailing Z are accepted too),
// read as UTC. Empty when the text is not such a time.
std::optional<Micros> parseUtcTime(std::string_view text);

// "YYYY-MM-DD" to the day number since 1970-01-01; empty when not a real calendar date.
std::optional<std::int64_t> parseDay(std::string_view text);

std::string formatUtcTime(Micros at);   // YYYY-MM-DDTHH:MM:SS
std::string formatUtcMinute(Micros at); // YYYY-MM-DD HH:MM
std::int64_t dayNumber(Micros at);

} // namespace jotvale::server
