#include "request_log.h"

#include <cstdio>
#include <iostream>
#include <mutex>

namespace jotvale::server {

LogSink standardOutputLog() {
    return [](const std::string& line) {
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        std::cout << line << '\n' << std::flush;
    };
}

std::string formatLogLine(const RequestLogLine& line) {
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1fms", line.milliseconds);
    std::string text = formatUtcTime(line.at) + "Z " + line.method + " " + line.path + " " +
                       std::to_string(line.httpStatus) + " " + line.outcome + " " + duration;
    if (line.userId)
        text += " user=" + std::to_string(*line.userId);
    return text;
}

} // namespace jotvale::server
