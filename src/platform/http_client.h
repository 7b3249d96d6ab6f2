#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

// What came back from a server: the status code, the Content-Type header as sent and the body
// bytes exactly as received.
struct HttpResponse {
    int status = 0;
    QByteArray contentType;
    QByteArray body;

    // The body as text by the reply decoding rule (see decodeReplyBody).
    QString text() const;
};

// The request never produced a status: no connection, a refused certificate, a dropped line.
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The body bytes are not valid in the character set the reply names (or implies).
class ReplyDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns reply bytes into text by the charset of the Content-Type header: UTF-8 for
// application/json without a charset parameter, the named charset when Qt knows it, ISO-8859-1
// otherwise. Bytes invalid in the chosen charset throw ReplyDecodingError; nothing is replaced.
QString decodeReplyBody(const QByteArray& contentType, const QByteArray& body);

// Request headers as name and value, sent in this order after the client's own.
using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// How long a request may go without a byte from the server before it is given up.
using HttpTimeout = std::chrono::milliseconds;

// The program's requests to its servers. Any status counts as an answer (the caller judges it);
// a request that gets no answer at all throws HttpError, also one the server leaves unanswered for
// longer than the client's time-out. No retry is added.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    // POST with "Content-Type: application/json; charset=utf-8" and `utf8Json` as the body, plus
    // `extraHeaders` (none by default). A header whose name or value holds a line break or a NUL
    // is refused with HttpError before anything is sent. `timeout`, when given, shortens the
    // client's own time-out for this request (it never lengthens it).
    virtual QCoro::Task<HttpResponse> postJson(QUrl url, QByteArray utf8Json,
                                               HttpHeaders extraHeaders = HttpHeaders(),
                                               std::optional<HttpTimeout> timeout = std::nullopt) = 0;
    // GET with no headers of the program's own.
    virtual QCoro::Task<HttpResponse> get(QUrl url) = 0;
};

// HttpClient over QNetworkAccessManager. Certificate errors are never ignored: a reply with one
// fails with HttpError. A request is given up when the server sends nothing for `timeout` (a large
// upload or reply that keeps moving is never cut off).
class NetworkHttpClient final : public HttpClient {
public:
    // Long enough for a large first sync to be read and answered by a busy server.
    static constexpr HttpTimeout kDefaultTimeout = std::chrono::seconds(30);

    explicit NetworkHttpClient(HttpTimeout timeout = kDefaultTimeout);
    ~NetworkHttpClient() override;

    QCoro::Task<HttpResponse> postJson(QUrl url, QByteArray utf8Json,
                                       HttpHeaders extraHeaders = HttpHeaders(),
                                       std::optional<HttpTimeout> timeout = std::nullopt) override;
    QCoro::Task<HttpResponse> get(QUrl url) override;

private:
    QCoro::Task<HttpResponse> finish(QNetworkReply* reply, HttpTimeout timeout);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    HttpTimeout m_timeout;
};
