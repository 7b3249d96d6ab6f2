#pragma once

#include "admission_gate.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace jotvale::server {

// Argon2id cost. The interactive level is the default; tests choose the minimum to stay fast.
struct PasswordCost {
    unsigned long long opsLimit;
    std::size_t memLimit;
    static PasswordCost interactive();
    static PasswordCost minimum();
};

// How many passwords are hashed at once, and how many requests may wait for that; further ones
// are answered "busy" rather than holding a worker thread.
struct HashingLimits {
    std::size_t hashingSlots = 2;
    std::size_t waiting = 6;
};

class PasswordHasher {
public:
    explicit PasswordHasher(PasswordCost cost, HashingLimits limits = {});

    // hash, verify and verifyNothing throw ServerBusy when every slot is taken and the line is
    // full.
    std::string hash(std::string_view password);
    bool verify(const std::string& storedHash, std::string_view password);
    // Spends the same effort as a real check, so an unknown user name cannot be told apart from a
    // wrong password by the time the refusal takes.
    void verifyNothing(std::string_view password);

    // For tests that need every slot taken.
    AdmissionGate& admission() { return slots_; }

private:
    // Each hash takes tens of megabytes; a burst of logins must not take the machine's memory.
    AdmissionGate::Pass enterSlot();

    PasswordCost cost_;
    AdmissionGate slots_;
    std::string decoyHash_;
};

// A session token: 256 random bits, handed to the client as 64 hex digits.
std::string newToken();
// What the server keeps of a token: its BLAKE2b-256 hash as hex. Empty for text that is not a
// well-formed token.
std::optional<std::string> tokenHash(std::string_view token);
bool sameHash(const std::string& a, const std::string& b); // constant time

} // namespace jotvale::server
