/*
 * Hashes and checks passwords, and makes session tokens and the digests that stand for them. Each
 * password computation first takes a pass from slots_ and holds it until it returns, which bounds
 * how many run at once. Tokens bypass that gate: they are random rather than chosen by people, so
 * one fast hash is enough.
 */
#include "credentials.h"

#include "wire.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace jotvale::server {
namespace {

constexpr std::size_t tokenBytes = 32;

std::string toHex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a terminating NUL: 32 bytes need 65 characters, and pop_back
    // leaves 64.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

void ensureSodium() {
    // sodium_init returns 1 when the library is already set up, so repeated calls are harmless.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

PasswordCost PasswordCost::interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordCost PasswordCost::minimum() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

PasswordHasher::PasswordHasher(PasswordCost cost, HashingLimits limits)
    : cost_(cost)
    , slots_(limits.hashingSlots, limits.waiting) {
    ensureSodium();
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    // Needs libsodium ready and slots_ built, as hash() enters the gate. Using cost_ makes a check
    // against the decoy as slow as one against a hash made here.
    decoyHash_ = hash(toHex(random, sizeof random));
}

AdmissionGate::Pass PasswordHasher::enterSlot() {
    auto pass = slots_.enter();
    if (!pass)
        throw ServerBusy();
    return std::move(*pass);
}

std::string PasswordHasher::hash(std::string_view password) {
    const auto slot = enterSlot();
    char out[crypto_pwhash_STRBYTES];
    // crypto_pwhash_str uses Argon2id (the library's default algorithm) and a random salt.
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost_.opsLimit, cost_.memLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

bool PasswordHasher::verify(const std::string& storedHash, std::string_view password) {
    const auto slot = enterSlot();
    // Salt and cost come from storedHash, not cost_, so hashes made at an earlier cost still
    // verify. A malformed hash gives false.
    return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verifyNothing(std::string_view password) {
    verify(decoyHash_, password);
}

std::string newToken() {
    ensureSodium();
    unsigned char bytes[tokenBytes];
    randombytes_buf(bytes, sizeof bytes);
    std::string token = toHex(bytes, sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    return token;
}

std::optional<std::string> tokenHash(std::string_view token) {
    if (token.size() != tokenBytes * 2)
        return std::nullopt;
    unsigned char bytes[tokenBytes];
    std::size_t length = 0;
    // With no end pointer, libsodium fails on any character that is not a hex digit.
    if (sodium_hex2bin(bytes, sizeof bytes, token.data(), token.size(), nullptr, &length,
                       nullptr) != 0 ||
        length != tokenBytes)
        return std::nullopt;
    unsigned char digest[crypto_generichash_BYTES];
    // Hashes the decoded bytes, not the text, so upper-case and lower-case hex give the same
    // result.
    crypto_generichash(digest, sizeof digest, bytes, sizeof bytes, nullptr, 0);
    sodium_memzero(bytes, sizeof bytes);
    return toHex(digest, sizeof digest);
}

bool sameHash(const std::string& a, const std::string& b) {
    // Sizes must match first, because sodium_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace jotvale::server
