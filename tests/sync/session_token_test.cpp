/*
 * Follows the session token from the reply to a login or registration, through the token store, to
 * the Authorization header of a sync and the log-out that ends it. The fixture joins a loopback
 * server, a temporary settings folder and a token store in memory in one service graph; a test
 * scripts its replies before the call that takes them, then looks at the requests received and at
 * what was stored. Other tests cover which tokens are usable, which headers the client refuses,
 * and how long a sync and a log-out wait.
 */
#include "memory_session_token_store.h"
#include "sync_fixture.h"

#include "platform/settings_preferences_store.h"
#include "sync/accounts_login.h"
#include "sync/accounts_registration.h"
#include "sync/session_token.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

namespace {

const QString kToken =
    QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
// Plays the token of an earlier login, so a test can tell whether it was replaced, kept or
// dropped.
const QString kOldToken =
    QStringLiteral("feedfeedfeedfeedfeedfeedfeedfeedfeedfeedfeedfeedfeedfeedfeedfeed");

// Login, registration and sync against a loopback server, with the token kept in memory.
class SessionTokenTest : public ::testing::Test {
protected:
    SessionTokenTest() {
        testsupport::runTask(database.query().genQuery()); // creates the schema
    }

    // Wraps the result as the server's operations do: the outer object's d holds the result as
    // JSON text, not as an object. A success goes out as {"d":"{\"status\":\"SUCCESS\"}"}.
    void replyWith(const nlohmann::json& result) {
        nlohmann::json outer;
        outer["d"] = result.dump();
        server.enqueueJson(QByteArray::fromStdString(outer.dump()));
    }
    static nlohmann::json success(qint64 userId) {
        return {{"status", "SUCCESS"}, {"userId", userId}};
    }
    // Takes the token as JSON, so a test can also send null or a number in its place.
    static nlohmann::json success(qint64 userId, const nlohmann::json& token) {
        nlohmann::json result = success(userId);
        result["token"] = token;
        return result;
    }

    // Logs in as "ann"; the status line afterwards.
    QString login() {
        LoginController controller(access);
        testsupport::runTask(controller.login(QStringLiteral("ann"), QStringLiteral("secret")));
        // Empty after a login that worked, otherwise the reason it failed.
        return controller.statusMessage();
    }
    // Queues its own reply behind those already waiting, so a reply left over from an earlier step
    // would be taken in its place.
    bool sync() {
        replyWith({{"status", "SUCCESS"}});
        JournalService service(database.query(), access);
        return testsupport::runTask(service.syncWithServer());
    }
    // Needs at least one request to have arrived, as last() must not be called on an empty list.
    QByteArray authorizationOfLastRequest() const {
        return server.requests().last().header("Authorization");
    }
    bool lastRequestHasAuthorization() const {
        return server.requests().last().hasHeader("Authorization");
    }
    // Reads the raw file, so a token would show under whatever key it was written. A file that
    // cannot be opened gives empty bytes.
    QByteArray preferencesFile() const {
        QFile file(preferences->fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Members are built in the order they are declared: the folder has to be in place before the
    // preferences store opens, and the graph takes the server's address, the preferences and the
    // tokens.
    TempSettingsScope settingsScope;
    LoopbackHttpServer server;
    ConsoleCapture console;
    std::shared_ptr<SettingsPreferencesStore> preferences =
        std::make_shared<SettingsPreferencesStore>();
    // Shared with the graph, so a test sees what was saved and can put a token in place without a
    // login.
    std::shared_ptr<MemorySessionTokenStore> tokens = std::make_shared<MemorySessionTokenStore>();
    testsupport::ServiceGraph graph{
        {QDateTime(QDate(2025, 3, 1), QTime(10, 20, 30), QTimeZone("Europe/Berlin")),
         "Europe/Berlin", server.baseUrl(), preferences, tokens, nullptr}};
    DatabaseFixture& database = graph.database;
    // Each sync gets a journal service over this, so a test can take pieces away first.
    ServerAccess access = ServerAccess::over(graph.platform);
};

TEST_F(SessionTokenTest, aLoginKeepsTheTokenOutOfPreferencesAndConsoleAndTheSyncPresentsIt) {
    replyWith(success(7, kToken.toStdString()));
    EXPECT_EQ(login(), QString());
    EXPECT_EQ(tokens->token, kToken);
    EXPECT_EQ(preferences->getInt(prefkeys::kCurrentUserId), std::optional<qint64>(7));
    EXPECT_FALSE(server.requests().first().hasHeader("Authorization")); // the login itself

    ASSERT_TRUE(sync());
    EXPECT_EQ(server.requests().last().path, "/MobileSync.aspx/SYNCDATABASE");
    EXPECT_EQ(authorizationOfLastRequest(), "Bearer " + kToken.toLatin1());

    // The login has written its preferences and the sync has run, so a token that leaked into the
    // file or the console would show by now.
    EXPECT_FALSE(preferencesFile().contains(kToken.toLatin1()));
    EXPECT_FALSE(console.lines().join('\n').contains(kToken));
}

TEST_F(SessionTokenTest, aRegistrationKeepsTheTokenLikeALogin) {
    // With an older token in place, the check below shows that a registration replaces it.
    tokens->token = kOldToken;
    replyWith(success(8, kToken.toStdString()));
    RegistrationController controller(access);
    testsupport::runTask(controller.registerAccount(
        QStringLiteral("bob"), QStringLiteral("bob@example.org"), QStringLiteral("pw")));
    EXPECT_EQ(tokens->token, kToken);
    EXPECT_EQ(preferences->getInt(prefkeys::kLockedUserId), std::optional<qint64>(8));
}

// A server that hands out no token, or one that cannot go into a header, still gets a working
// login; no header is sent, and a token of an earlier login is not sent either.
TEST_F(SessionTokenTest, aReplyWithoutAUsableTokenLogsInAndSendsNoHeader) {
    const std::vector<std::pair<const char*, nlohmann::json>> replies = {
        {"no token", success(7)},
        {"null", success(7, nullptr)},
        {"a number", success(7, 12345)},
        {"an empty text", success(7, "")},
        {"a line break", success(7, "abc\r\nX-Injected: 1")},
        {"a space", success(7, "abc def")},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        tokens->token = kOldToken;
        // Without this, the id stored in the round before would satisfy the check below even if
        // this login stored nothing.
        preferences->remove(prefkeys::kCurrentUserId);
        replyWith(reply);
        EXPECT_EQ(login(), QString());
        EXPECT_EQ(preferences->getInt(prefkeys::kCurrentUserId), std::optional<qint64>(7));
        // The old token is gone from the store, not merely held back from this sync.
        EXPECT_EQ(tokens->token, std::nullopt);
        ASSERT_TRUE(sync());
        EXPECT_FALSE(lastRequestHasAuthorization());
    }
}

TEST_F(SessionTokenTest, aDeviceLockedToAnotherUserKeepsItsOwnToken) {
    // The device belongs to user 5 and the server answers with user 7, so the login must store
    // neither the new token nor the user id.
    preferences->setInt(prefkeys::kLockedUserId, 5);
    tokens->token = kOldToken;
    replyWith(success(7, kToken.toStdString()));
    EXPECT_EQ(login(), QStringLiteral("Device locked. Please log in as the original user and "
                                      "wipe the database before switching accounts."));
    EXPECT_EQ(tokens->token, kOldToken);
    EXPECT_FALSE(preferences->getInt(prefkeys::kCurrentUserId).has_value());
}

TEST_F(SessionTokenTest, aTokenThatCannotBeKeptFailsTheLoginAndLeavesTheDeviceUnbound) {
    tokens->failSaves = true;
    replyWith(success(7, kToken.toStdString()));
    EXPECT_EQ(login(), QStringLiteral("Connection error: Cannot write the session file "
                                      "/nowhere/session_token"));
    // If either id stayed behind, the device would count as logged in or locked to user 7 after a
    // login that failed.
    EXPECT_FALSE(preferences->getInt(prefkeys::kCurrentUserId).has_value());
    EXPECT_FALSE(preferences->getInt(prefkeys::kLockedUserId).has_value());
}

TEST_F(SessionTokenTest, afterForgetSessionTheSyncCarriesNoToken) {
    preferences->setInt(prefkeys::kCurrentUserId, 7);
    tokens->token = kToken;
    ASSERT_TRUE(sync());
    EXPECT_EQ(authorizationOfLastRequest(), "Bearer " + kToken.toLatin1());

    testsupport::runTask(access.forgetSession());
    EXPECT_EQ(tokens->token, std::nullopt);
    ASSERT_TRUE(sync());
    EXPECT_FALSE(lastRequestHasAuthorization());

    // Without a token store at all nothing is kept, sent or forgotten.
    access.sessionTokens.reset();
    testsupport::runTask(access.forgetSession());
    ASSERT_TRUE(sync());
    EXPECT_FALSE(lastRequestHasAuthorization());
}

// Log-out ends the session on the server, and whatever the server makes of that, the token is
// gone afterwards. The log-out request takes no reply scripted for the next one.
TEST_F(SessionTokenTest, endSessionSendsLogOutWithTheTokenAndForgetsItWhateverTheAnswer) {
    struct Case {
        const char* name;
        int status;
        QByteArray body;
    };
    const QList<Case> cases = {
        {"success", 200, R"({"d":"{\"status\":\"SUCCESS\"}"})"},
        {"an ERROR reply", 200, R"({"d":"{\"status\":\"ERROR\",\"message\":\"No.\"}"})"},
        {"no such operation", 404, "Not Found"},
        {"a bad request", 400, R"({"Message":"Invalid web service call"})"},
        {"a body that is no JSON", 200, "<html>"},
    };
    preferences->setInt(prefkeys::kCurrentUserId, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tokens->token = kToken;
        // Requests add up over the rounds, so each round counts from where it began.
        const qsizetype before = server.requestsTo("/MobileSync.aspx/LOGOUT").size();
        ScriptedReply reply;
        reply.status = c.status;
        reply.body = c.body;
        server.enqueueFor("/MobileSync.aspx/LOGOUT", reply);
        replyWith({{"status", "SUCCESS"}}); // meant for a later request

        testsupport::runTask(access.endSession());
        const QList<RecordedRequest> logOuts = server.requestsTo("/MobileSync.aspx/LOGOUT");
        ASSERT_EQ(logOuts.size(), before + 1);
        EXPECT_EQ(logOuts.last().method, "POST");
        EXPECT_EQ(logOuts.last().header("Authorization"), "Bearer " + kToken.toLatin1());
        // The body is an empty object; the token travels in the header alone.
        EXPECT_EQ(logOuts.last().body, "{}");
        EXPECT_EQ(tokens->token, std::nullopt);
        // The log-out took the reply queued for its own path, so the one meant for the sync is
        // still waiting.
        ASSERT_EQ(server.pendingReplies(), 1);
        // The sync after it gets the reply scripted for it, and carries no token.
        JournalService service(database.query(), access);
        EXPECT_TRUE(testsupport::runTask(service.syncWithServer()));
        EXPECT_FALSE(lastRequestHasAuthorization());
    }
    // Unscripted, a log-out gets 500 and still leaves the common queue alone.
    tokens->token = kToken;
    replyWith({{"status", "SUCCESS"}});
    testsupport::runTask(access.endSession());
    EXPECT_EQ(tokens->token, std::nullopt);
    EXPECT_EQ(server.pendingReplies(), 1);
}

TEST_F(SessionTokenTest, endSessionForgetsTheTokenWhenTheServerCannotBeReached) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // The port has to be read before close(), after which serverPort() answers 0.
    access.serverBaseUrl = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close(); // nothing listens there any more: the connection is refused
    tokens->token = kToken;
    testsupport::runTask(access.endSession());
    EXPECT_EQ(tokens->token, std::nullopt);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SessionTokenTest, endSessionWithoutAUsableTokenSendsNothing) {
    // One token is missing and the other holds a line break; the second has to leave the store
    // even though it is not sent.
    const QList<std::optional<QString>> kept = {std::nullopt, QStringLiteral("abc\nX-Injected: 1")};
    for (const std::optional<QString>& token : kept) {
        tokens->token = token;
        testsupport::runTask(access.endSession());
        EXPECT_EQ(tokens->token, std::nullopt);
    }
    // Without a token store at all there is nothing to end or forget.
    access.sessionTokens.reset();
    testsupport::runTask(access.endSession());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SessionTokenTest, aKeptTokenThatCannotGoIntoAHeaderIsNotSent) {
    preferences->setInt(prefkeys::kCurrentUserId, 7);
    // Goes straight into the store, past the check made at login, so the sync has to test the
    // token itself.
    tokens->token = QStringLiteral("abc\nX-Injected: 1");
    ASSERT_TRUE(sync());
    EXPECT_FALSE(lastRequestHasAuthorization());
    EXPECT_FALSE(server.requests().last().hasHeader("X-Injected"));
}

TEST(SessionToken, usableTokensAreThoseOfTheBearerAlphabet) {
    // Usable are letters, digits and the signs - . _ ~ + / with = only at the end, so dGVzdA==
    // passes while == and ab=c do not. The length is tried on both sides of its limit: 4096
    // passes, 4097 does not.
    const std::vector<std::pair<QString, bool>> cases = {
        {kToken, true},
        {QStringLiteral("dGVzdA=="), true},
        {QStringLiteral("a-b.c_d~e+f/g"), true},
        {QString(4096, u'a'), true},
        {QString(4097, u'a'), false},
        {QString(), false},
        {QStringLiteral("=="), false},
        {QStringLiteral("ab=c"), false},
        {QStringLiteral("abc def"), false},
        {QStringLiteral("abc\r\n"), false},
        {QStringLiteral("caf\u00e9"), false},
        {QStringLiteral("a\"b"), false},
    };
    // Cuts the text in the failure message, as two of the cases are over 4000 characters long.
    for (const auto& [token, usable] : cases)
        EXPECT_EQ(session::isUsableToken(token), usable) << token.left(40).toStdString();
}

TEST(NetworkHttpClient, postSendsExtraHeadersAndRefusesOnesThatCouldSplitTheRequest) {
    LoopbackHttpServer server;
    server.enqueueJson("{}");
    NetworkHttpClient client;
    const QUrl url = server.url(QStringLiteral("/MobileSync.aspx/X"));

    HttpHeaders headers{{"Authorization", "Bearer abc"}};
    testsupport::runTask(client.postJson(url, "{}", headers));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer abc");
    EXPECT_EQ(server.requests()[0].header("Content-Type"), "application/json; charset=utf-8");

    // A line break, a NUL byte and an empty name. The length 3 is needed because the literal would
    // otherwise end at its NUL.
    for (const HttpHeaders& bad :
         {HttpHeaders{{"Authorization", "Bearer a\r\nX-Injected: 1"}},
          HttpHeaders{{"Authorization", QByteArray("a\0b", 3)}}, HttpHeaders{{"", "value"}}}) {
        EXPECT_THROW(testsupport::runTask(client.postJson(url, "{}", bad)), HttpError);
    }
    // Still the one request from above: the refused ones did not reach the server.
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace

namespace {

using namespace std::chrono_literals;

TEST_F(SessionTokenTest, aSilentServerHoldsNeitherTheSyncNorTheLogOut) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    access.serverBaseUrl = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
    // Has to be set before the service below is made from access, so that the sync runs with the
    // short time-out.
    access.http = std::make_shared<NetworkHttpClient>(300ms);
    preferences->setInt(prefkeys::kCurrentUserId, 7);
    tokens->token = kToken;
    JournalService service(database.query(), access);
    // A sync that runs into the time-out answers false instead of throwing, and the log-out
    // returns normally and still drops the token.
    EXPECT_FALSE(testsupport::runTask(service.syncWithServer(), 10s));
    testsupport::runTask(access.endSession(), 10s);
    EXPECT_EQ(tokens->token, std::nullopt);
}

// Records what each request asked for and answers at once.
class RecordingHttpClient final : public HttpClient {
public:
    // Path and time-out in order of arrival; nullopt means that the caller named no time-out.
    QList<std::pair<QString, std::optional<HttpTimeout>>> posts;
    QCoro::Task<HttpResponse> postJson(QUrl url, QByteArray, HttpHeaders,
                                       std::optional<HttpTimeout> timeout) override {
        posts.append({url.path(), timeout});
        co_return HttpResponse{200, "application/json", R"({"d":"{\"status\":\"SUCCESS\"}"})"};
    }
    QCoro::Task<HttpResponse> get(QUrl) override { co_return HttpResponse{}; }
};

TEST_F(SessionTokenTest, theLogOutWaitsLessLongThanASync) {
    auto recording = std::make_shared<RecordingHttpClient>();
    access.http = recording;
    preferences->setInt(prefkeys::kCurrentUserId, 7);
    tokens->token = kToken;
    JournalService service(database.query(), access);
    testsupport::runTask(service.syncWithServer());
    testsupport::runTask(access.endSession());
    // One post from the sync and one from the log-out, in the order of the calls; the indexes
    // below rely on it.
    ASSERT_EQ(recording->posts.size(), 2);
    EXPECT_EQ(recording->posts[0].first, "/MobileSync.aspx/SYNCDATABASE");
    EXPECT_EQ(recording->posts[0].second, std::nullopt); // the client's own time-out
    EXPECT_EQ(recording->posts[1].first, "/MobileSync.aspx/LOGOUT");
    EXPECT_EQ(recording->posts[1].second, session::kLogOutTimeout);
    // The recording client answers at once, so the two limits are compared as values instead of
    // being waited out.
    EXPECT_LT(session::kLogOutTimeout, NetworkHttpClient::kDefaultTimeout);
}

} // namespace
