// Operations answered in process, as tools that drive the handlers without a connection do: the
// same reply as the same request over HTTP.
#include "server_fixture.h"

using namespace jotvale::server;
using namespace jotvale::server::testing;

namespace {

class InProcessTest : public ServerFixture {};

// Sends each case over HTTP and then in process, and compares the two replies. The cases are
// refusals and one read, so the first sending leaves nothing behind that should change the second
// answer.
TEST_F(InProcessTest, everyKindOfRequestGetsTheReplyItGetsOverHttp) {
    const Device ann = device("Ann", "W");
    const std::string foreignToken(64, '0');
    const struct {
        const char* what;
        std::string operation;
        std::string body;
        // Without a value, the request carries no token at all.
        std::optional<std::string> token;
    } cases[] = {
        {"sync without a session", "SYNCDATABASE",
         Json{{"syncPayloadJson", syncPayload(ann, Json::array(), Json::array(), Json::array(),
                                              Json::array()).dump()}}.dump(),
         std::nullopt},
        {"sync with a token nobody holds", "SYNCDATABASE", "{}", foreignToken},
        {"score with a token nobody holds", "SUBMITTRIVIASCORE", "{}", foreignToken},
        {"sync of another account's id", "SYNCDATABASE",
         Json{{"syncPayloadJson",
               Json{{"UserID", ann.userId + 1}, {"LastSyncTime", ann.lastSyncTime}}.dump()}}.dump(),
         ann.token},
        {"unreadable body", "USERLOGIN", "[1,2]", std::nullopt},
        {"wrong password", "USERLOGIN",
         Json{{"loginPayloadJson", Json{{"Username", "Ann"}, {"Password", "no"}}.dump()}}.dump(),
         std::nullopt},
        {"public read", "GETDAILYCHALLENGE", Json{{"targetDate", "2025-03-01"}}.dump(),
         std::nullopt},
        {"unknown operation", "NOSUCHOPERATION", "{}", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply overHttp = post(c.operation, c.body, c.token);
        // post() takes the bare token, but serveInProcess takes the whole header value, so "Bearer
        // " has to be put in front here.
        const OperationReply inProcess = server().serveInProcess(
            c.operation, c.body,
            c.token ? std::optional<std::string>("Bearer " + *c.token) : std::nullopt);
        EXPECT_EQ(inProcess.status, overHttp.httpStatus);
        const Json outer = Json::parse(inProcess.body);
        // The reply is JSON text held as a string in the member "d", so it is parsed twice.
        // Comparing parsed values keeps the order of members from mattering.
        ASSERT_TRUE(outer.contains("d") && outer["d"].is_string()) << inProcess.body;
        EXPECT_EQ(Json::parse(outer["d"].get<std::string>()), overHttp.inner);
    }
}

TEST_F(InProcessTest, aSessionOpenedInProcessServesRequestsOverHttp) {
    const Device ann = device("Ann", "W");
    // The password is the one device() gives to "Ann".
    const OperationReply login = server().serveInProcess(
        "USERLOGIN",
        Json{{"loginPayloadJson", Json{{"Username", "Ann"}, {"Password", "secret of Ann"}}.dump()}}.dump(),
        std::nullopt);
    ASSERT_EQ(login.status, 200) << login.body;
    const Json inner = Json::parse(Json::parse(login.body)["d"].get<std::string>());
    ASSERT_EQ(inner.value("status", ""), "SUCCESS") << login.body;
    // The copy keeps the user id and sync time and changes only the token. The sync therefore
    // succeeds only if HTTP requests find the session that was opened in process.
    Device again = ann;
    again.token = inner["token"].get<std::string>();
    EXPECT_TRUE(sync(again).ok());
}

} // namespace
