#pragma once

#include <stdexcept>
#include <string>

// An error reported by SQLite (or by the opening of the database), with SQLite's message.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& message, int code = 0)
        : std::runtime_error(message)
        , m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};
