#pragma once

#include "platform/session_token_store.h"

// A token store in memory for tests; saving can be made to fail.
class MemorySessionTokenStore final : public SessionTokenStore {
public:
    std::optional<QString> token;
    bool failSaves = false;

    // A copy: QCoro moves from a member handed to co_return as it is, which would empty it.
    QCoro::Task<std::optional<QString>> load() override {
        co_return std::optional<QString>(token);
    }
    QCoro::Task<> save(QString value) override {
        if (failSaves)
            throw SessionTokenError("Cannot write the session file /nowhere/session_token");
        token = value;
        co_return;
    }
    QCoro::Task<> forget() override {
        token.reset();
        co_return;
    }
};
