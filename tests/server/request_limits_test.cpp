/*
 * Checks how a running server bounds what clients send: body size, the session needed before a
 * body is read, id lengths, reminder fields and control characters in the log. Most requests go
 * through the fixture's helpers or an httplib client, and a raw socket is used where an upload has
 * to stall halfway. The second fixture class raises the body limit so that bodies of 2 MiB are
 * accepted and come under the rules for large bodies, which limit how many are read at once and
 * give their memory back afterwards.
 */
#include "server_fixture.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace jotvale::server;
using namespace jotvale::server::testing;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class RequestLimitsTest : public ServerFixture {
protected:
    // A connection that sends the head of a request and part of its body, then stays open.
    int openStalledUpload(const std::string& token, std::size_t declaredBytes) {
        // The caller owns the returned descriptor and must close it. Failures are reported with
        // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // The blank line ends the head, and only 20 bytes of body follow it. The server therefore
        // keeps waiting for the rest of the declared length.
        const std::string head = "POST /MobileSync.aspx/SYNCDATABASE HTTP/1.1\r\nHost: x\r\n"
                                 "Authorization: Bearer " +
                                 token + "\r\nContent-Length: " + std::to_string(declaredBytes) +
                                 "\r\n\r\n{\"syncPayloadJson\":\"";
        EXPECT_EQ(::send(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
        return fd;
    }
};

TEST_F(RequestLimitsTest, aChunkedBodyOverTheLimitGets413LikeASizedOne) {
    const Device ann = device("Ann", "W");
    httplib::Client client("127.0.0.1", port());
    const std::string piece(64 * 1024, ' ');
    std::size_t sent = 0;
    // A content provider without a length makes httplib send the body in chunks, so the head does
    // not announce the size and the server can find the excess only while reading.
    auto result = client.Post(
        "/MobileSync.aspx/SYNCDATABASE", httplib::Headers{{"Authorization", "Bearer " + ann.token}},
        [&](std::size_t, httplib::DataSink& sink) {
            // The limit is 1 MiB here, so the provider offers up to 2 MiB, which is 32 pieces of
            // 64 KiB.
            if (sent < 2 * maxBodyBytes_) {
                sink.write(piece.data(), piece.size());
                sent += piece.size();
            } else {
                sink.done();
            }
            return true;
        },
        "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 413);
    EXPECT_THAT(result->body, HasSubstr("too large"));
    // A copy is needed because sync changes the device it is given. Its success on a new
    // connection shows that the session and the server outlived the refused upload.
    Device again = ann;
    EXPECT_TRUE(sync(again).ok());
}

TEST_F(RequestLimitsTest, aBodyNeedingASessionIsNotReadWithoutOne) {
    // Bodies that are not even JSON: a refusal naming the session shows they were never parsed.
    const struct {
        const char* operation;
        std::optional<std::string> token;
        const char* message;
    } cases[] = {
        {"SYNCDATABASE", std::nullopt, "carries no session token"},
        {"SYNCDATABASE", std::string(64, 'a'), "session token is not valid"},
        {"SUBMITTRIVIASCORE", std::nullopt, "carries no session token"},
        {"SUBMITTRIVIASCORE", "short", "session token is not valid"},
    };
    for (const auto& c : cases) {
        const Reply reply = post(c.operation, "{ not json", c.token);
        // A missing or unknown session is reported inside the reply envelope, so the HTTP status
        // is still 200 and the message has to be checked.
        EXPECT_EQ(reply.httpStatus, 200) << c.operation;
        EXPECT_THAT(reply.inner.value("message", ""), HasSubstr(c.message)) << c.operation;
    }
}

TEST_F(RequestLimitsTest, idsAndDeviceIdsAreBoundedAndFreeOfNul) {
    Device ann = device("Ann", "W");
    // Both ids may have 200 characters, and 201 are refused. The NUL cases pass their length
    // explicitly, because a string built from the bare literal would stop at the NUL and become
    // plain "a" or "W".
    const std::string longest(200, 'i');
    const struct {
        const char* what;
        std::string rowId;
        std::string deviceId;
        int httpStatus;
    } cases[] = {
        {"longest id and device id", longest, std::string(200, 'd'), 200},
        {"id too long", longest + "i", "W", 400},
        {"id with NUL", std::string("a\0b", 3), "W", 400},
        {"device id too long", "1", std::string(201, 'd'), 400},
        {"device id with NUL", "1", std::string("W\0X", 3), 400},
    };
    for (const auto& c : cases) {
        // Each case starts from the same session and sync time. The payload is sent with call, not
        // sync, so an accepted case does not move the clock for the next one.
        Device d = ann;
        d.deviceId = c.deviceId;
        const Reply reply = call("SYNCDATABASE", "syncPayloadJson",
                                 syncPayload(d, Json::array({entry(c.rowId, "x")}), Json::array(),
                                             Json::array(), Json::array()),
                                 d.token);
        EXPECT_EQ(reply.httpStatus, c.httpStatus) << c.what << ": " << reply.inner.dump();
    }
}

TEST_F(RequestLimitsTest, outOfRangeReminderFieldsAreStoredAsSentAndCounted) {
    Device laptop = device("Ann", "LAPTOP");
    Device desktop = device("Ann", "DESKTOP");
    // Two of the three reminders are out of range: hour 99 in the first and month 13 in the
    // second, whose hour is valid. The third holds the highest valid hour and minute, 23:59, and
    // must not be counted.
    const Json odd = Json{{"ReminderID", "r1"}, {"Hour", 99}, {"Minute", 7}};
    const Json fine = Json{{"ReminderID", "r2"}, {"Hour", 9}, {"TargetMonth", 13}};
    const Json normal = Json{{"ReminderID", "r3"}, {"Hour", 23}, {"Minute", 59}};
    // Waiting for both earlier lines keeps a late one from being taken for the line of the sync
    // below.
    const std::size_t before = logLines(2).size(); // the registration and the login
    ASSERT_TRUE(sync(laptop, Json::array(), Json::array({odd, fine, normal})).ok());
    const auto lines = logLines(before + 1);
    ASSERT_GT(lines.size(), before);
    EXPECT_THAT(lines.back(), HasSubstr("odd_reminders=2"));

    const Reply received = sync(desktop);
    ASSERT_TRUE(received.ok());
    ASSERT_EQ(received.inner["serverReminders"].size(), 3u);
    EXPECT_EQ(received.inner["serverReminders"][0]["Hour"], 99);
    EXPECT_EQ(received.inner["serverReminders"][1]["TargetMonth"], 13);
    // This sync hands out the two odd reminders but uploads none, so its log line must not mention
    // them.
    EXPECT_THAT(logLines(before + 2).back(), Not(HasSubstr("odd_reminders")));
}

TEST_F(RequestLimitsTest, theLogEscapesControlCharactersOfThePath) {
    httplib::Client client("127.0.0.1", port());
    // Once decoded, the path holds a line feed followed by text shaped like the start of a log
    // line, then an ESC colour sequence, then the two UTF-8 bytes of the control character U+009B.
    auto result = client.Post("/MobileSync.aspx/X%0A2025-01-01T00:00:00Z%20POST%20%1B%5B31m%C2%9B",
                              "{}", "application/json");
    ASSERT_TRUE(result);
    const auto lines = logLines(1);
    ASSERT_FALSE(lines.empty());
    const std::string& line = lines.back();
    // Without the cast, a platform with signed char would see bytes from 0x80 up as negative and
    // count them as below 0x20.
    for (const char c : line)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << line;
    EXPECT_THAT(line, HasSubstr(R"(X\x0a2025-01-01T00:00:00Z POST \x1b[31m\xc2\x9b)"));
    // A backslash is doubled, so a literal \x0a in a path cannot be confused with an escaped line
    // feed.
    EXPECT_EQ(escapedForLog("a\\b"), R"(a\\b)");
}

class LargeBodySlotsTest : public RequestLimitsTest {
protected:
    // The value has to be set in the constructor, because SetUp copies it into the server's
    // settings before the test body runs.
    LargeBodySlotsTest() { maxBodyBytes_ = 8u * 1024 * 1024; }
    void configure(ServerSettings& settings) override {
        // The callback uses a member of this object. That holds because TearDown destroys the
        // server before the members go.
        settings.memoryReturn = {memoryQuiet, [this] { ++memoryReturns; }};
    }
    static constexpr std::chrono::milliseconds memoryQuiet{100};
    std::atomic<int> memoryReturns{0};
};

TEST_F(LargeBodySlotsTest, theMemoryOfLargeBodiesGoesBackAfterThemNotAfterSmallOnes) {
    Device ann = device("Ann", "W");
    ASSERT_TRUE(sync(ann, Json::array({entry("1", "small")})).ok());
    std::this_thread::sleep_for(3 * memoryQuiet);
    EXPECT_EQ(memoryReturns, 0);

    Json entries = Json::array(); // over 2 MiB
    // The contents alone come to 2048 * 1024 bytes = 2 MiB, and the other fields of each row put
    // the body above that.
    for (int i = 0; i < 2048; ++i)
        entries.push_back(entry("large" + std::to_string(i), std::string(1024, 'x')));
    ASSERT_TRUE(sync(ann, entries).ok());
    // Polls up to 500 times at 10 ms, so about five seconds at most.
    for (int waited = 0; memoryReturns == 0 && waited < 500; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(memoryReturns, 1);
}

TEST_F(LargeBodySlotsTest, aLargeBodyIsReadOnlyForAKnownSessionAndOnlyAFewAtOnce) {
    Device ann = device("Ann", "W");
    // Without a session, a large body that is not even JSON is refused for the session, which
    // shows it was not parsed; the server goes on serving the same connection.
    httplib::Client client("127.0.0.1", port());
    const std::string large(2u * 1024 * 1024, 'x');
    auto refused = client.Post("/MobileSync.aspx/SYNCDATABASE", large, "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 200);
    EXPECT_THAT(refused->body, HasSubstr("carries no session token"));
    auto next = client.Post("/MobileSync.aspx/GETDAILYCHAMP", R"({"targetDate":"2025-03-01"})",
                            "application/json");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
}

TEST_F(LargeBodySlotsTest, moreLargeBodiesThanSlotsAreAnsweredBusy) {
    Device ann = device("Ann", "W");
    std::vector<int> stalled;
    // Each upload declares 4 MiB and then stalls, so together they hold every slot for as long as
    // their sockets stay open.
    for (int i = 0; i < HttpServer::largeBodySlots; ++i)
        stalled.push_back(openStalledUpload(ann.token, 4u * 1024 * 1024));
    // Give the server time to take them in.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    httplib::Client client("127.0.0.1", port());
    // Blanks are not a JSON document, so the same body tells the two outcomes apart: 503 when no
    // slot is free, 400 once it has been read and parsed.
    const std::string large(2u * 1024 * 1024, ' ');
    auto busy = client.Post("/MobileSync.aspx/SYNCDATABASE",
                            httplib::Headers{{"Authorization", "Bearer " + ann.token}}, large,
                            "application/json");
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->status, 503);
    EXPECT_THAT(busy->body, HasSubstr("busy"));
    EXPECT_TRUE(sync(ann).ok()); // small requests go on

    for (const int fd : stalled)
        ::close(fd);
    // Closing the sockets ends the stalled uploads, and the pause gives the server time to notice
    // and free their slots.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto afterwards = client.Post("/MobileSync.aspx/SYNCDATABASE",
                                  httplib::Headers{{"Authorization", "Bearer " + ann.token}},
                                  large, "application/json");
    ASSERT_TRUE(afterwards);
    EXPECT_EQ(afterwards->status, 400); // read in full, then found not to be JSON
}

} // namespace
