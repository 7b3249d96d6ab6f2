#include "platform/http_client.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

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

const QString kCafe = QString::fromUtf8("caf\u00e9");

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
    server.enqueueJson("{\"ok\":1}");
    server.enqueueJson("plain", 200, "text/plain");
    NetworkHttpClient client;

    const QByteArray body = QString::fromUtf8("{\"a\":\"\u00e9\"}").toUtf8();
    const HttpResponse posted = testsupport::runTask(
        client.postJson(server.url(QStringLiteral("/MobileSync.aspx/X")), body));
    const HttpResponse got =
        testsupport::runTask(client.get(server.url(QStringLiteral("/v2/q?limit=1"))));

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
