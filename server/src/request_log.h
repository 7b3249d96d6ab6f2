#pragma once

#include "time_stamps.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace jotvale::server {

using LogSink = std::function<void(const std::string& line)>;
LogSink standardOutputLog();

// What one request leaves in the log. Deliberately narrow: no bodies, headers or query values,
// so no password, token or journal text can ever reach the log.
struct RequestLogLine {
    Micros at = 0;
    std::string method;
    std::string path;
    int httpStatus = 0;
    std::string outcome; // the reply's "status", or "-" when none was made
    double milliseconds = 0;
    std::optional<std::int64_t> userId;
    std::size_t oddReminders = 0; // uploaded reminders with an out-of-range field
};

// Control characters (C0, DEL, C1) and backslashes as \xNN and \\, so that no request can start a
// forged log line or send a terminal escape sequence to whoever reads the log.
std::string escapedForLog(std::string_view text);

std::string formatLogLine(const RequestLogLine& line);

} // namespace jotvale::server
