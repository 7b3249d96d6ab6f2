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

std::string escapedForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto hex = [&out](unsigned char byte) {
        char code[5];
        std::snprintf(code, sizeof code, "\\x%02x", byte);
        out += code;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool c1 = byte == 0xc2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9f;
        if (byte < 0x20 || byte == 0x7f) {
            hex(byte);
        } else if (c1) {
            hex(byte);
            hex(static_cast<unsigned char>(text[++i]));
        } else if (byte == '\\') {
            out += "\\\\";
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

std::string formatLogLine(const RequestLogLine& line) {
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1fms", line.milliseconds);
    std::string text = formatUtcTime(line.at) + "Z " + escapedForLog(line.method) + " " +
                       escapedForLog(line.path) + " " + std::to_string(line.httpStatus) + " " +
                       escapedForLog(line.outcome) + " " + duration;
    if (line.userId)
        text += " user=" + std::to_string(*line.userId);
    if (line.oddReminders > 0)
        text += " odd_reminders=" + std::to_string(line.oddReminders);
    return text;
}

} // namespace jotvale::server
