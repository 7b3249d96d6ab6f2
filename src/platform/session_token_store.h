#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>
#include <stdexcept>

// Where the program keeps the session token the sync server handed out at login. The token is a
// password in all but name: implementations never print it, never put it in the preferences and
// never leave it readable by other users.
class SessionTokenStore {
public:
    virtual ~SessionTokenStore() = default;

    // The kept token; empty when none is kept or it cannot be read.
    virtual QCoro::Task<std::optional<QString>> load() = 0;
    // Keeps `token` in place of any earlier one. Throws SessionTokenError when it cannot be kept.
    virtual QCoro::Task<> save(QString token) = 0;
    // Drops the kept token. Never throws; once it has been called, load() answers empty even
    // before the returned task has finished.
    virtual QCoro::Task<> forget() = 0;
};

class SessionTokenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
