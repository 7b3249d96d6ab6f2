#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// What the harnesses share: a broken property stops the run like a sanitizer report does, so
// libFuzzer keeps the input that showed it.
namespace fuzzcheck {

[[noreturn]] inline void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "property broken: %s\n%s\n", what, detail.c_str());
    std::abort();
}

inline void require(bool holds, const char* what, const std::string& detail = {}) {
    if (!holds)
        fail(what, detail);
}

// The input as text, first byte taken off as a selector when asked for.
struct Input {
    std::string_view bytes;

    Input(const std::uint8_t* data, std::size_t size)
        : bytes(reinterpret_cast<const char*>(data), size) {}

    // The first byte (0 when there is none), removed from the input.
    std::uint8_t takeByte() {
        if (bytes.empty())
            return 0;
        const auto byte = static_cast<std::uint8_t>(bytes.front());
        bytes.remove_prefix(1);
        return byte;
    }
    // The text up to the first line break (all of it when there is none), removed with the break.
    std::string_view takeLine() {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        return line;
    }
};

} // namespace fuzzcheck
