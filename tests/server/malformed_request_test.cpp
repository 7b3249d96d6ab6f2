/*
 * Posts a table of spoiled requests and checks that each gets its HTTP status and a reply that
 * still holds "ERROR" and a message. Most sync cases start from a valid payload and spoil a single
 * thing, so the refusal can be put down to that. A new device then syncs and must receive nothing,
 * which shows that no part of a refused upload was kept.
 */
#include "server_fixture.h"

using namespace jotvale::server;
using namespace jotvale::server::testing;

namespace {

class MalformedRequestTest : public ServerFixture {
protected:
    // This is 262,144 bytes, so the 300 KiB body is over it. The GETDAILYCHAMP body of 200,015
    // bytes is under it and still expects 413, so that operation has to have a lower limit, though
    // one above the 60,015 bytes of the "deeply nested" case, which expects 400.
    MalformedRequestTest() { maxBodyBytes_ = 256 * 1024; }

    // A sync envelope whose payload is the given JSON text.
    static std::string wrapped(const std::string& member, const std::string& payloadText) {
        // Because the text is stored as a string, even "{oops" leaves the outer JSON valid, and
        // the error comes up only when the payload itself is parsed.
        return Json{{member, payloadText}}.dump();
    }
    // The payload holds one valid entry before spoil runs, and several cases rely on it being at
    // index 0 of "ClientChanges".
    std::string syncWith(const Device& d, const std::function<void(Json&)>& spoil) {
        Json payload = syncPayload(d, Json::array({entry("1", "x")}), Json::array(), Json::array(),
                                   Json::array());
        spoil(payload);
        return wrapped("syncPayloadJson", payload.dump());
    }
};

TEST_F(MalformedRequestTest, unreadableBodiesAreRefusedAndTheServerCarriesOn) {
    const Device ann = device("Ann", "W");
    // The brackets are never closed, so a parser has to go down 60,000 levels before it can meet
    // the error.
    const std::string deep = "{\"targetDate\":" + std::string(60'000, '[') + "}";
    const struct {
        const char* what;
        std::string operation;
        std::string body;
        int status;
    } cases[] = {
        {"not JSON", "SYNCDATABASE", "hello", 400},
        {"not an object", "USERLOGIN", "[1,2]", 400},
        {"empty body", "REGISTERUSER", "", 400},
        {"payload not a string", "SYNCDATABASE", R"({"syncPayloadJson":5})", 400},
        {"payload an object", "USERLOGIN", R"({"loginPayloadJson":{"Username":"a"}})", 400},
        {"payload missing", "REGISTERUSER", R"({"somethingElse":"{}"})", 400},
        {"payload text not JSON", "SYNCDATABASE", wrapped("syncPayloadJson", "{oops"), 400},
        {"user id as text", "SYNCDATABASE",
         syncWith(ann, [&](Json& p) { p["UserID"] = std::to_string(ann.userId); }), 400},
        {"user id with a fraction", "SYNCDATABASE",
         syncWith(ann, [&](Json& p) { p["UserID"] = ann.userId + 0.5; }), 400},
        {"sync time not a time", "SYNCDATABASE",
         syncWith(ann, [](Json& p) { p["LastSyncTime"] = "yesterday"; }), 400},
        {"upload list an object", "SYNCDATABASE",
         syncWith(ann, [](Json& p) { p["ClientUrls"] = Json::object(); }), 400},
        {"row not an object", "SYNCDATABASE",
         syncWith(ann, [](Json& p) { p["ClientChanges"].push_back(5); }), 400},
        {"content a number", "SYNCDATABASE",
         syncWith(ann, [](Json& p) { p["ClientChanges"][0]["EntryContent"] = 5; }), 400},
        {"flag as text", "SYNCDATABASE",
         syncWith(ann, [](Json& p) { p["ClientChanges"][0]["IsHidden"] = "1"; }), 400},
        {"entry without id", "SYNCDATABASE",
         syncWith(ann, [](Json& p) { p["ClientChanges"][0].erase("AppUUID"); }), 400},
        {"reminder year as text", "SYNCDATABASE",
         syncWith(
             ann,
             [](Json& p) {
                 // The year has a plausible value but the wrong type. It must be refused, not
                 // converted.
                 p["ClientReminders"].push_back(Json{{"ReminderID", "r"}, {"TargetYear", "2025"}});
             }),
         400},
        {"login name a number", "USERLOGIN",
         wrapped("loginPayloadJson", R"({"Username":5,"Password":"x"})"), 400},
        {"registration without password", "REGISTERUSER",
         wrapped("registerPayloadJson", R"({"Username":"Zed","Email":"z@z.z","Password":null})"),
         400},
        {"score out of range", "SUBMITTRIVIASCORE",
         wrapped("payloadJson", Json{{"TargetDate", "2025-03-01"},
                                     {"UserId", ann.userId},
                                     {"UserName", "x"},
                                     {"CorrectCount", 31},
                                     {"ElapsedSeconds", 10}}
                                    .dump()),
         400},
        {"date a number", "GETDAILYCHAMP", R"({"targetDate":20250301})", 400},
        {"date not in the calendar", "GETDAILYCHALLENGE", R"({"targetDate":"2025-02-30"})", 400},
        {"invalid UTF-8", "SEEDDAILYTRIVIA", "{\"targetDate\":\"\xff\xfe\"}", 400},
        {"deeply nested", "GETDAILYCHAMP", deep, 400},
        {"too large", "SYNCDATABASE", std::string(300 * 1024, ' '), 413},
        {"too large without a session", "GETDAILYCHAMP",
         "{\"targetDate\":" + std::string(200'000, '[') + "}", 413},
        {"unknown operation", "DROPEVERYTHING", "{}", 404},
    };
    for (const auto& c : cases) {
        // Each case carries a valid token, even those that need none, so none can fail merely for
        // lack of a session.
        const Reply reply = post(c.operation, c.body, ann.token);
        // Requests that cannot be read get a 4xx status, unlike a wrong password or a taken name,
        // which is answered with 200 and "ERROR".
        EXPECT_EQ(reply.httpStatus, c.status) << c.what;
        EXPECT_EQ(reply.inner.value("status", ""), "ERROR") << c.what;
        // contains() has to come first: on a const Json, [] with a missing key is undefined
        // behaviour.
        EXPECT_TRUE(reply.inner.contains("message") && reply.inner["message"].is_string())
            << c.what;
    }

    // Nothing of the refused uploads was stored, and the server still works.
    Device fresh = device("Ann", "W2");
    const Reply after = sync(fresh);
    ASSERT_TRUE(after.ok());
    // The "row not an object" case also carried a valid entry beside the bad row. An empty list
    // here means that such an upload is refused as a whole, not row by row.
    EXPECT_TRUE(after.inner["serverChanges"].empty()) << after.inner.dump();
    EXPECT_TRUE(registerUser("Carol", "pw").ok());
}

} // namespace
