#pragma once

#include "platform/http_client.h"

#include <functional>
#include <memory>

namespace syncfuzz {

// An HTTP client that hands every request to a real one, and lets the fuzzer act while a request
// is in flight: after the caller made the request and before it goes out, and after the reply came
// back and before the caller sees it. It can also lose a reply that the server did send, as a
// dropped line would.
class SteeredHttpClient final : public HttpClient {
public:
    using Moment = std::function<QCoro::Task<>()>;

    SteeredHttpClient();
    ~SteeredHttpClient() override;

    // Each is used by the next request only.
    Moment beforeSend;
    Moment afterReply;
    bool loseReply = false;

    // Closes every kept-alive connection (a server that is stopped waits for them).
    void dropConnections();

    QCoro::Task<HttpResponse> postJson(QUrl url, QByteArray utf8Json,
                                       HttpHeaders extraHeaders = HttpHeaders(),
                                       std::optional<HttpTimeout> timeout = std::nullopt) override;
    QCoro::Task<HttpResponse> get(QUrl url) override;

private:
    std::unique_ptr<NetworkHttpClient> m_inner;
};

} // namespace syncfuzz
