/*
 * Exercises accounts and sessions through a running server, then looks behind the replies into the
 * storage and the log. Registration and login hand out a user id and a token, and later calls
 * present that token to prove whose session they belong to. GoogleTest builds a new fixture object
 * for each test, and the tests register "Ann" anew, so each relies on starting without accounts.
 * The session tests move the server's clock with advance() instead of waiting.
 */
#include "server_fixture.h"

#include "accounts.h"
#include "credentials.h"

#include <algorithm>

using namespace jotvale::server;
using namespace jotvale::server::testing;

namespace {

class AccountsTest : public ServerFixture {};

TEST_F(AccountsTest, registerAndLogin_giveTheSameUserIdWithFreshTokens) {
    const Reply registered = registerUser("Ann", "pa ss ");
    ASSERT_TRUE(registered.ok()) << registered.inner.dump();
    ASSERT_TRUE(registered.inner["userId"].is_number_integer());
    const std::string firstToken = registered.inner["token"];
    EXPECT_EQ(firstToken.size(), 64u);
    // find_first_not_of gives npos only if no character lies outside the set, so an upper-case
    // digit would fail too. 64 such digits carry 32 bytes.
    EXPECT_EQ(firstToken.find_first_not_of("0123456789abcdef"), std::string::npos);

    const Reply loggedIn = login("ann", "pa ss ");
    ASSERT_TRUE(loggedIn.ok()) << loggedIn.inner.dump();
    EXPECT_EQ(loggedIn.inner["userId"], registered.inner["userId"]);
    EXPECT_NE(loggedIn.inner["token"], firstToken);

    const Reply other = registerUser("Bob", "x");
    ASSERT_TRUE(other.ok());
    EXPECT_NE(other.inner["userId"], registered.inner["userId"]);
}

TEST_F(AccountsTest, userNamesAreUniqueWhateverTheirCase) {
    ASSERT_TRUE(registerUser("Ann", "one").ok());
    for (const char* again : {"Ann", "ANN", "aNn", "  ann  "}) {
        const Reply reply = registerUser(again, "two");
        // A refusal on the merits travels as HTTP 200 with "ERROR" inside the reply, so the HTTP
        // status alone does not show whether the account was made.
        EXPECT_EQ(reply.httpStatus, 200) << again;
        EXPECT_EQ(reply.inner["status"], "ERROR") << again;
        EXPECT_EQ(reply.inner["message"], "That username is already taken.") << again;
    }
    // The first account's password still works: the refused registrations changed nothing.
    EXPECT_TRUE(login("ann", "one").ok());
    EXPECT_FALSE(login("ann", "two").ok());
}

TEST_F(AccountsTest, wrongPasswordAndUnknownUserGetTheSameRefusal) {
    ASSERT_TRUE(registerUser("Ann", "right").ok());
    // The fourth and fifth names have no account, yet must get the same words as a wrong password,
    // or the reply would tell which names exist. All five failures come from one client, so the
    // login limits must lie above that; past a limit the message would be loginThrottledMessage.
    const struct {
        const char* name;
        const char* password;
    } cases[] = {{"Ann", "wrong"}, {"Ann", "Right"}, {"Ann", ""}, {"Nobody", "right"}, {"", "x"}};
    for (const auto& c : cases) {
        const Reply reply = login(c.name, c.password);
        EXPECT_EQ(reply.httpStatus, 200) << c.name << "/" << c.password;
        EXPECT_EQ(reply.inner["status"], "ERROR");
        EXPECT_EQ(reply.inner["message"], loginRefusedMessage);
        EXPECT_FALSE(reply.inner.contains("token"));
        EXPECT_FALSE(reply.inner.contains("userId"));
    }
}

TEST_F(AccountsTest, registrationRefusesUnusableFields) {
    const struct {
        const char* name;
        const char* email;
        const char* password;
    } cases[] = {
        {"", "a@b.c", "pw"},  {"   ", "a@b.c", "pw"},       {"Ann", "no-at-sign", "pw"},
        {"Ann", "a@b.c", ""}, {"Tab\tName", "a@b.c", "pw"},
    };
    for (const auto& c : cases) {
        // Goes through call() because the registerUser helper takes no email address.
        const Reply reply =
            call("REGISTERUSER", "registerPayloadJson",
                 Json{{"Username", c.name}, {"Email", c.email}, {"Password", c.password}});
        EXPECT_EQ(reply.inner["status"], "ERROR") << c.name << "/" << c.email;
        EXPECT_TRUE(reply.inner["message"].is_string());
    }
    // The row with the bad email carries this very name and password, so the login would succeed
    // if that registration had been stored before it was refused.
    EXPECT_FALSE(login("Ann", "pw").ok());
}

TEST_F(AccountsTest, keepsOnlyAnArgon2idHashAndTheTokensHash) {
    const Reply reply = registerUser("Ann", "my password");
    ASSERT_TRUE(reply.ok());
    const std::string token = reply.inner["token"];
    std::optional<UserRecord> user;
    std::optional<SessionRecord> byPlainToken, byHash;
    storage().atomically([&](StorageTransaction& tx) {
        // The lookup uses the lower-case key although the account was registered as "Ann".
        user = tx.findUserByNameKey("ann");
        byPlainToken = tx.findSession(token);
        // The session must be found under the token's hash and not under the token itself, so a
        // copy of the table yields no token that could be presented.
        byHash = tx.findSession(*tokenHash(token));
    });
    ASSERT_TRUE(user);
    // rfind with position 0 tries only the start of the string, which makes this a "begins with"
    // check.
    EXPECT_EQ(user->passwordHash.rfind("$argon2id$", 0), 0u) << user->passwordHash;
    EXPECT_EQ(user->passwordHash.find("my password"), std::string::npos);
    EXPECT_FALSE(byPlainToken);
    ASSERT_TRUE(byHash);
    EXPECT_EQ(byHash->userId, reply.inner["userId"].get<std::int64_t>());
}

TEST_F(AccountsTest, logNamesTheRequestButNeverItsSecretsOrContent) {
    Device ann = device("Ann", "Windows_A");
    ASSERT_TRUE(login("Ann", "secret of Ann").ok());
    ASSERT_TRUE(login("Ann", "a wrong guess").inner["status"] == "ERROR");
    ASSERT_TRUE(sync(ann, Json::array({entry("1", "my private diary text")})).ok());

    // Four requests make four lines: one sent by device(), the two logins and the sync.
    const auto lines = logLines(4);
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines) {
        // A wrong guess counts as a secret too, since it is often close to the real password.
        for (const std::string& secret :
             {std::string("secret of Ann"), std::string("a wrong guess"), ann.token,
              std::string("my private diary text")})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    // Lines come from the worker threads in the order the replies finish, not the requests.
    const auto syncLine = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("SYNCDATABASE") != std::string::npos;
    });
    ASSERT_NE(syncLine, lines.end());
    EXPECT_NE(syncLine->find("POST /MobileSync.aspx/SYNCDATABASE 200 SUCCESS"), std::string::npos)
        << *syncLine;
    EXPECT_NE(syncLine->find("user=" + std::to_string(ann.userId)), std::string::npos) << *syncLine;
}

} // namespace

namespace {

using namespace jotvale::server;
using namespace jotvale::server::testing;

class SessionLifetimeTest : public ServerFixture {};

TEST_F(SessionLifetimeTest, aSessionLastsWhileItIsUsedAndEndsAfterLongDisuse) {
    // The LL suffix keeps the product in 64 bits: a day is 86,400,000,000 microseconds, too many
    // for 32.
    const Micros day = 86'400LL * 1'000'000;
    Device laptop = device("Ann", "LAPTOP");
    // The three gaps add up to 267 days, yet no single one reaches the limit, which lies between
    // 89 and 91 days. This passes only if each use restarts the period.
    for (int i = 0; i < 3; ++i) {
        advance(89 * day);
        EXPECT_TRUE(sync(laptop).ok()) << "use " << i;
    }
    advance(91 * day);
    // The first use after expiry is told so and also removes the session, which is why the second
    // use finds no such token and gets the other message.
    const Reply expired = sync(laptop);
    EXPECT_EQ(expired.httpStatus, 200);
    EXPECT_EQ(expired.inner.value("message", ""), "Please log in again: the session has expired.");
    // Gone for good, and a fresh login works.
    EXPECT_EQ(sync(laptop).inner.value("message", ""),
              "Please log in again: the session token is not valid.");
    Device again = device("Ann", "LAPTOP");
    EXPECT_TRUE(sync(again).ok());
}

TEST_F(SessionLifetimeTest, logoutEndsOnlyThatSessionAndNeverFails) {
    Device laptop = device("Ann", "LAPTOP");
    Device desktop = device("Ann", "DESKTOP");
    ASSERT_TRUE(sync(laptop).ok());

    EXPECT_TRUE(post("LOGOUT", "{}", laptop.token).ok());
    EXPECT_EQ(sync(laptop).inner.value("message", ""),
              "Please log in again: the session token is not valid.");
    EXPECT_TRUE(sync(desktop).ok());

    // Again, without a token, or with a made-up one: still logged out, no error.
    EXPECT_TRUE(post("LOGOUT", "{}", laptop.token).ok());
    EXPECT_TRUE(post("LOGOUT", "{}").ok());
    // This token has the length and the digits of a real one but belongs to nobody.
    EXPECT_TRUE(post("LOGOUT", "{}", std::string(64, 'b')).ok());
    EXPECT_TRUE(sync(desktop).ok());
}

} // namespace
