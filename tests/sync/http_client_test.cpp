/*
 * Checks how reply bytes become text and how the network client behaves against local sockets. The
 * decoding cases call decodeReplyBody directly; the client tests send real requests to a loopback
 * server with scripted replies, to a port nobody listens on, and to one that stays silent.
 * Together they draw the line between an answer and an error: a status such as 503 is a response
 * with its body, while no reply, or none in time, throws HttpError.
 */
#include "platform/http_client.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
struct DecodingCase {
    const char* name;
    QByteArray contentType;
    QByteArray body;
    QString expected; // ignored when an error is expected
    bool fails;
};

class ReplyDecoding : public ::testing::TestWithParam<DecodingCase> {};

TEST_P(ReplyDecoding, followsTheCharsetOfTheContentType) {
    const DecodingCase& c = GetParam();
    if (c.fails) {
        EXPECT_THROW(decodeReplyBody(c.contentType, c.body), ReplyDecodingError);
        return;
    }
    EXPECT_EQ(decodeReplyBody(c.contentType, c.body), c.expected);
}

// The last letter is the two bytes C3 A9 in UTF-8 and the single byte E9 in Latin-1; the cases
// below use both spellings.
const QString kCafe = QString::fromUtf8("caf\u00e9");

// A known charset in the header wins, JSON without one is UTF-8, and plain text, a missing content
// type or an unknown charset name fall back to Latin-1. The byte 80 tells two close relatives
// apart: windows-1252 makes it the euro sign, ISO-8859-1 the control character U+0080. Invalid
// UTF-8 must throw instead of yielding a damaged text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyDecoding,
    ::testing::Values(
        DecodingCase{"jsonWithoutCharsetIsUtf8", "application/json", "caf\xc3\xa9", kCafe, false},
        DecodingCase{"jsonMediaTypeIgnoresCase", "Application/JSON", "caf\xc3\xa9", kCafe, false},
        DecodingCase{"namedUtf8", "application/json; charset=utf-8", "caf\xc3\xa9", kCafe, false},
        DecodingCase{"namedLatin1", "application/json; charset=ISO-8859-1", "caf\xe9", kCafe,
                     false},
        DecodingCase{"quotedCharset", "text/plain; charset=\"windows-1252\"", "\x80", "\u20ac",
                     false},
        DecodingCase{"textWithoutCharsetIsLatin1", "text/plain", "caf\xc3\xa9",
                     QString::fromLatin1("caf\xc3\xa9"), false},
        DecodingCase{"noContentTypeIsLatin1", "", "caf\xe9", kCafe, false},
        DecodingCase{"unknownCharsetIsLatin1", "application/json; charset=x-nonsense", "caf\xe9",
                     kCafe, false},
        DecodingCase{"latin1KeepsC1Controls", "text/plain; charset=ISO-8859-1", "\x80",
                     QString(QChar(0x80)), false},
        DecodingCase{"invalidUtf8WithoutCharsetFails", "application/json", "caf\xe9", {}, true},
        DecodingCase{"invalidUtf8WithNamedCharsetFails",
                     "application/json; charset=UTF-8",
                     "{\"d\":\"\xff\"}",
                     {},
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkHttpClient, postSendsJsonWithCharsetAndGetSendsNoContentType) {
    LoopbackHttpServer server;
    // Replies go out in the order they are queued: the first answers the post, the second the get.
    server.enqueueJson("{\"ok\":1}");
    server.enqueueJson("plain", 200, "text/plain");
    NetworkHttpClient client;

    const QByteArray body = QString::fromUtf8("{\"a\":\"\u00e9\"}").toUtf8();
    const HttpResponse posted = testsupport::runTask(
        client.postJson(server.url(QStringLiteral("/MobileSync.aspx/X")), body));
    const HttpResponse got =
        testsupport::runTask(client.get(server.url(QStringLiteral("/v2/q?limit=1"))));

    // Stops the test when a request is lacking, so the indexing below stays inside the list.
    ASSERT_EQ(server.requests().size(), 2);
    const RecordedRequest& post = server.requests()[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/MobileSync.aspx/X");
    EXPECT_EQ(post.header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(post.body, body);
    EXPECT_EQ(posted.status, 200);
    EXPECT_EQ(posted.text(), QStringLiteral("{\"ok\":1}"));

    const RecordedRequest& get = server.requests()[1];
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.path, "/v2/q?limit=1");
    EXPECT_FALSE(get.hasHeader("Content-Type"));
    EXPECT_EQ(got.contentType, "text/plain");
    EXPECT_EQ(got.body, "plain");
}

TEST(NetworkHttpClient, anErrorStatusIsAnAnswerWithItsBody) {
    LoopbackHttpServer server;
    server.enqueueJson("broken", 503, "text/plain");
    NetworkHttpClient client;
    const HttpResponse response =
        testsupport::runTask(client.postJson(server.url(QStringLiteral("/x")), "{}"));
    EXPECT_EQ(response.status, 503);
    EXPECT_EQ(response.body, "broken");
}

TEST(NetworkHttpClient, noAnswerAtAllIsAnError) {
    quint16 port = 0;
    {
        QTcpServer probe; // take a free port, then release it so nobody listens there
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    NetworkHttpClient client;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/x").arg(port));
    EXPECT_THROW(testsupport::runTask(client.postJson(url, "{}")), HttpError);
}

} // namespace

namespace {

using namespace std::chrono_literals;

// A server that takes the connection and never says a word: the request gives up after the
// time-out with a message saying so, rather than holding a sync or a log-out forever.
TEST(NetworkHttpClient, aServerThatNeverAnswersIsGivenUpAfterTheTimeOut) {
    // Nothing is connected to its signals, so a connection is taken but no byte is written back.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QUrl url(
        QStringLiteral("http://127.0.0.1:%1/MobileSync.aspx/SYNCDATABASE").arg(silent.serverPort()));
    // The shorter of the two time-outs is 300 ms in each case, so one message fits them all: 60 s
    // for the client with 300 ms for the request gives up after 300 ms, and so does the reverse.
    const struct {
        const char* name;
        HttpTimeout clientTimeout;
        std::optional<HttpTimeout> requestTimeout;
        bool post;
    } cases[] = {
        {"the client's own", 300ms, std::nullopt, true},
        {"a shorter one for this request", 60s, 300ms, true},
        {"a longer one for this request does not lengthen it", 300ms, 60s, true},
        {"a GET", 300ms, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkHttpClient client(c.clientTimeout);
        QElapsedTimer elapsed;
        elapsed.start();
        // Keeps this value if the request returns normally, so the comparison below fails with a
        // readable text.
        std::string message = "<answered>";
        try {
            if (c.post)
                testsupport::runTask(
                    client.postJson(url, QByteArrayLiteral("{}"), HttpHeaders(), c.requestTimeout),
                    10s);
            else
                testsupport::runTask(client.get(url), 10s);
        } catch (const HttpError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, "The server did not answer within 0.3 seconds.");
        // The lower bound sits under 300 ms to allow for coarse timers; the upper one is far below
        // 60 s, which shows that the longer time-out was not the one applied.
        EXPECT_GE(elapsed.elapsed(), 250);
        EXPECT_LT(elapsed.elapsed(), 8000);
    }
    EXPECT_GT(NetworkHttpClient::kDefaultTimeout, 10s);
}

} // namespace
