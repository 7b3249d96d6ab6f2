/*
 * Checks that user names which look alike or hide characters are refused, and that the different
 * spellings of one acceptable name lead to one account. The first tests call acceptableUserName
 * and userNameKey directly; the fixture tests then repeat the rules through registration and
 * login. The last test fills a database with rows keyed by legacyUserNameKey and lets Accounts
 * work on them. The spelling a user sees and the key an account is found by are separate values:
 * the first keeps its case, the second does not.
 */
#include "server_fixture.h"

#include "accounts.h"
#include "user_names.h"

using namespace jotvale::server;
using namespace jotvale::server::testing;

namespace {

// The accepted form is trimmed and normalised but not case-folded: "  Alice " becomes "Alice", and
// "u" followed by a combining diaeresis becomes the single letter "ü". Whole names in another
// script pass, and so does Han beside Kana; one Cyrillic letter among Latin ones does not.
TEST(UserNamesTest, lookAlikeAndHiddenCharactersAreRefusedAndCompatibilityFormsFolded) {
    const struct {
        const char* what;
        std::string given;
        // No value means the name is refused.
        std::optional<std::string> stored;
    } cases[] = {
        {"plain", "  Alice ", "Alice"},
        {"accented Latin", "J\u00fcrgen", "J\u00fcrgen"},
        {"decomposed accent is composed", "Ju\u0308rgen", "J\u00fcrgen"},
        {"full-width letters", "\uff41\uff4c\uff49\uff43\uff45", "alice"},
        {"one other script", "\u0430\u043b\u0438\u0441\u0430", "\u0430\u043b\u0438\u0441\u0430"},
        {"Han with Kana", "\u5c71\u7530\u3055\u3093", "\u5c71\u7530\u3055\u3093"},
        {"Cyrillic a among Latin", "\u0430lice", std::nullopt},
        {"Greek omicron among Latin", "b\u03bfb", std::nullopt},
        {"zero-width space", "ali\u200bce", std::nullopt},
        {"zero-width joiner", "ali\u200dce", std::nullopt},
        {"right-to-left override", "\u202eecila", std::nullopt},
        {"left-to-right isolate", "\u2066alice\u2069", std::nullopt},
        {"soft hyphen", "ali\u00adce", std::nullopt},
        {"control character", "ali\x01" "ce", std::nullopt},
        {"not UTF-8", "ali\xff" "ce", std::nullopt},
        {"only spaces", "   ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(acceptableUserName(c.given), c.stored) << c.what;
}

// Every spelling here has to give exactly the key of "alice", since equal keys are what make two
// names one account.
TEST(UserNamesTest, keysMeetAcrossCaseAndCompatibilityForms) {
    const std::string alice = userNameKey("alice");
    for (const char* same : {"Alice", "ALICE", " alice ", "\uff21\uff4c\uff49\uff43\uff45"})
        EXPECT_EQ(userNameKey(same), alice) << same;
    EXPECT_NE(userNameKey("\u0430lice"), alice); // Cyrillic: another name altogether
    // A composed capital "Ü" and a small "u" with a combining mark meet only if the key both
    // composes and folds case outside ASCII.
    EXPECT_EQ(userNameKey("J\u00dcRGEN"), userNameKey("Ju\u0308rgen"));
    // Names of the old keying that were plain ASCII keep their key.
    for (const char* old : {"Ann", "bob.smith", "Zoe_99"})
        EXPECT_EQ(userNameKey(old), legacyUserNameKey(old)) << old;
}

class UserNameAccountsTest : public ServerFixture {};

TEST_F(UserNameAccountsTest, lookAlikesOfAnAccountCannotRegisterAndAnyFormLogsIn) {
    ASSERT_TRUE(registerUser("alice", "pw").ok());
    // The two messages tell the outcomes apart: an acceptable name whose key is in use, and a name
    // refused for its characters before any key matters.
    const struct {
        const char* name;
        const char* message;
    } refused[] = {
        {"\uff41\uff4c\uff49\uff43\uff45", "That username is already taken."},
        {"ALICE", "That username is already taken."},
        {"\u0430lice", "Please choose a username in one alphabet, without invisible, control or"
                       " text-direction characters."},
        {"ali\u200bce", "Please choose a username in one alphabet, without invisible, control or"
                        " text-direction characters."},
        {"\u202eecila", "Please choose a username in one alphabet, without invisible, control or"
                        " text-direction characters."},
    };
    for (const auto& c : refused) {
        const Reply reply = registerUser(c.name, "other");
        // A missing field reads as empty text, so it fails the comparison with the expected value.
        EXPECT_EQ(reply.inner.value("status", ""), "ERROR") << c.name;
        EXPECT_EQ(reply.inner.value("message", ""), c.message) << c.name;
    }
    EXPECT_TRUE(login("\uff21\uff2c\uff29\uff23\uff25", "pw").ok());

    // The stored name is the normal form, so the champion line shows plain letters.
    ASSERT_TRUE(registerUser("\uff22\uff4f\uff42", "pw").ok());
    EXPECT_TRUE(login("bob", "pw").ok());
}

// The rows are inserted directly, with their old keys, before Accounts is constructed, as an
// existing database would hold them.
TEST(UserNameUpgradeTest, accountsKeyedTheOldWayAreRekeyedAndStillLogIn) {
    TestDatabase database;
    const auto opened = database.open();
    Storage& storage = *opened;
    PasswordHasher hasher(PasswordCost::minimum());
    const Micros now = 1'740'823'200'000'000;
    const std::string hash = hasher.hash("pw");
    // Made before names were folded beyond ASCII case: the full-width name is a second account
    // whose new key would be "alice" too.
    storage.atomically([&](StorageTransaction& tx) {
        tx.insertUser("alice", "alice", "a@example.org", hash, now);
        // The old key leaves the capital "Ä" as it is, while the new key begins with "ä".
        tx.insertUser("\u00c4rger", legacyUserNameKey("\u00c4rger"), "b@example.org", hash, now);
        tx.insertUser("\uff41\uff4c\uff49\uff43\uff45", "\uff41\uff4c\uff49\uff43\uff45",
                      "c@example.org", hash, now);
    });
    Accounts accounts(storage, hasher, [&] { return now; });
    // A login without a userId gives 0, which differs from the expected ids 1 and 2.
    const auto userOf = [&](const char* name) {
        return accounts.login(Json{{"Username", name}, {"Password", "pw"}}, "10.0.0.1")
            .value("userId", std::int64_t{0});
    };
    // The plain name must still reach the first account, although the full-width one folds to the
    // same key.
    EXPECT_EQ(userOf("alice"), 1);
    EXPECT_EQ(userOf("\u00e4rger"), 2); // found under its new key: case folded beyond ASCII
    EXPECT_EQ(userOf("\u00c4RGER"), 2);
    EXPECT_EQ(userOf("\u00c4rger"), 2);
    storage.atomically([&](StorageTransaction& tx) {
        const auto users = tx.userNames();
        // The indexes below need all three rows, in the order they were inserted.
        ASSERT_EQ(users.size(), 3u);
        EXPECT_EQ(users[1].nameKey, "\u00e4rger");
        // The younger of the two that fold together keeps its old key rather than break.
        EXPECT_EQ(users[2].nameKey, "\uff41\uff4c\uff49\uff43\uff45");
    });
}

} // namespace
