#include "accounts.h"

#include <algorithm>

namespace jotvale::server {
namespace {

constexpr std::size_t maxNameBytes = 64;
constexpr std::size_t maxEmailBytes = 254;
// Argon2 accepts any length, but hashing megabytes per attempt would be an easy way to burn CPU.
constexpr std::size_t maxPasswordBytes = 1024;

bool hasControlCharacters(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

} // namespace

Accounts::Accounts(Storage& storage, PasswordHasher& hasher, Clock clock, LoginLimits loginLimits)
    : storage_(storage)
    , hasher_(hasher)
    , clock_(std::move(clock))
    , throttle_(loginLimits, clock_) {
    rekeyOldNames();
}

void Accounts::rekeyOldNames() {
    constexpr const char* keyingVersion = "user_name_keying";
    constexpr std::int64_t currentKeying = 2; // 1: ASCII case only; 2: NFKC with case folded
    storage_.atomically([](StorageTransaction& tx) {
        if (tx.metaValue(keyingVersion).value_or(1) >= currentKeying)
            return;
        // Oldest first: when two old names now fold together, the older account takes the key
        // and the younger keeps its old one, under which login still finds it.
        for (const UserNameRecord& user : tx.userNames())
            if (const std::string key = userNameKey(user.name); key != user.nameKey)
                tx.setUserNameKey(user.id, key);
        tx.setMetaValue(keyingVersion, currentKeying);
    });
}

Json Accounts::registerUser(const Json& payload) {
    const std::string givenName = stringMember(payload, "Username");
    const auto name = acceptableUserName(givenName);
    const std::string email(trimSpaces(stringMember(payload, "Email")));
    const std::string password = stringMember(payload, "Password");
    if (trimSpaces(givenName).empty() || (name && name->size() > maxNameBytes))
        throw Refusal("Please choose a username of 1 to 64 characters.");
    if (!name)
        throw Refusal("Please choose a username in one alphabet, without invisible, control or"
                      " text-direction characters.");
    if (email.empty() || email.size() > maxEmailBytes || email.find('@') == std::string::npos ||
        hasControlCharacters(email))
        throw Refusal("Please enter a valid email address.");
    if (password.empty() || password.size() > maxPasswordBytes)
        throw Refusal("Please choose a password of 1 to 1024 characters.");

    // Hash before taking the database, so slow hashing never holds up other requests.
    const std::string hash = hasher_.hash(password);
    std::optional<std::int64_t> userId;
    storage_.atomically([&](StorageTransaction& tx) {
        userId = tx.insertUser(*name, userNameKey(*name), email, hash, clock_());
    });
    if (!userId)
        throw Refusal("That username is already taken.");
    return openSession(*userId);
}

Json Accounts::login(const Json& payload, const std::string& clientAddress) {
    const std::string name = stringMember(payload, "Username");
    const std::string password = stringMember(payload, "Password");
    const std::string key = userNameKey(name);
    // Decided before any hashing, so a flood of guesses costs the server next to nothing.
    if (!throttle_.allows(clientAddress, key))
        throw Refusal(loginThrottledMessage);
    std::optional<UserRecord> user;
    if (!key.empty())
        storage_.atomically([&](StorageTransaction& tx) {
            user = tx.findUserByNameKey(key);
            if (!user)
                user = tx.findUserByNameKey(legacyUserNameKey(name));
        });
    bool accepted = false;
    if (!user || password.size() > maxPasswordBytes)
        hasher_.verifyNothing(password.substr(0, maxPasswordBytes));
    else
        accepted = hasher_.verify(user->passwordHash, password);
    if (!accepted) {
        throttle_.failed(clientAddress, key);
        throw Refusal(loginRefusedMessage);
    }
    return openSession(user->id);
}

Json Accounts::openSession(std::int64_t userId) {
    const std::string token = newToken();
    const std::string hash = *tokenHash(token);
    storage_.atomically([&](StorageTransaction& tx) { tx.insertSession(userId, hash, clock_()); });
    Json reply = successReply();
    reply["userId"] = userId;
    reply["token"] = token;
    return reply;
}

SessionRecord Accounts::authorise(std::optional<std::string_view> bearerToken,
                                  std::int64_t userId) {
    const SessionRecord session = requireSession(bearerToken);
    if (session.userId != userId)
        throw Refusal("This session belongs to another account.");
    return session;
}

SessionRecord Accounts::requireSession(std::optional<std::string_view> bearerToken) {
    if (!bearerToken || bearerToken->empty())
        throw Refusal("Please log in again: this request carries no session token.");
    const auto hash = tokenHash(*bearerToken);
    std::optional<SessionRecord> session;
    bool expired = false;
    if (hash)
        storage_.reading([&](StorageTransaction& tx) { session = tx.findSession(*hash); });
    // Most requests only read; the write lock is taken only to end or move on a session.
    if (session && sameHash(session->tokenHash, *hash)) {
        const Micros now = clock_();
        if (now - session->lastUsed > sessionIdleLimit) {
            storage_.atomically([&](StorageTransaction& tx) { tx.deleteSession(session->id); });
            expired = true;
        } else if (now - session->lastUsed > sessionTouchInterval) {
            storage_.atomically(
                [&](StorageTransaction& tx) { tx.touchSession(session->id, now); });
        }
    }
    // The lookup goes by hash, which an attacker cannot steer; the final comparison is still done
    // in constant time so that no byte-by-byte timing of the stored value escapes.
    if (!session || !sameHash(session->tokenHash, *hash))
        throw Refusal("Please log in again: the session token is not valid.");
    if (expired)
        throw Refusal("Please log in again: the session has expired.");
    return *session;
}

Json Accounts::logout(std::optional<std::string_view> bearerToken) {
    // Ending a session that is already gone, or never was, is no error: the device is logged out.
    const auto hash = bearerToken ? tokenHash(*bearerToken) : std::nullopt;
    if (hash)
        storage_.atomically([&](StorageTransaction& tx) {
            const auto session = tx.findSession(*hash);
            if (session && sameHash(session->tokenHash, *hash))
                tx.deleteSession(session->id);
        });
    return successReply();
}

} // namespace jotvale::server
