#pragma once

#include "time_stamps.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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
};

std::string formatLogLine(const RequestLogLine& line);

} // namespace jotvale::server
