#pragma once

#include <cstddef>
#include <optional>
#include <semaphore>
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

class PasswordHasher {
public:
    explicit PasswordHasher(PasswordCost cost);

    std::string hash(std::string_view password);
    bool verify(const std::string& storedHash, std::string_view password);
    // Spends the same effort as a real check, so an unknown user name cannot be told apart from a
    // wrong password by the time the refusal takes.
    void verifyNothing(std::string_view password);

private:
    PasswordCost cost_;
    std::string decoyHash_;
    // Each hash takes tens of megabytes; a burst of logins must not take the machine's memory.
    std::counting_semaphore<2> slots_{2};
};

// A session token: 256 random bits, handed to the client as 64 hex digits.
std::string newToken();
// What the server keeps of a token: its BLAKE2b-256 hash as hex. Empty for text that is not a
// well-formed token.
std::optional<std::string> tokenHash(std::string_view token);
bool sameHash(const std::string& a, const std::string& b); // constant time

} // namespace jotvale::server
