/*
 * Wraps a real network client so that a caller can act at set points of one POST and can drop its
 * reply. GET requests pass straight through and leave the hooks untouched.
 */
#include "syncfuzz/steered_http_client.h"

#include <utility>

namespace syncfuzz {

SteeredHttpClient::SteeredHttpClient()
    : m_inner(std::make_unique<NetworkHttpClient>()) {}

SteeredHttpClient::~SteeredHttpClient() = default;

void SteeredHttpClient::dropConnections() {
    m_inner = std::make_unique<NetworkHttpClient>();
}

QCoro::Task<HttpResponse> SteeredHttpClient::postJson(QUrl url, QByteArray utf8Json,
                                                      HttpHeaders extraHeaders,
                                                      std::optional<HttpTimeout> timeout) {
    // Taking the hooks out before the first co_await keeps them from firing on a second request
    // started meanwhile. The local copies also keep each callback's captures alive while its
    // coroutine is suspended.
    Moment before = std::exchange(beforeSend, nullptr);
    Moment after = std::exchange(afterReply, nullptr);
    const bool lose = std::exchange(loseReply, false);
    if (before) {
        auto acting = before();
        co_await acting;
    }
    auto sending = m_inner->postJson(url, utf8Json, extraHeaders, timeout);
    HttpResponse response = co_await sending;
    if (after) {
        auto acting = after();
        co_await acting;
    }
    // Thrown after the afterReply hook, when the server has already handled the upload.
    if (lose)
        throw HttpError("the reply was lost on its way back");
    co_return response;
}

QCoro::Task<HttpResponse> SteeredHttpClient::get(QUrl url) {
    auto getting = m_inner->get(url);
    co_return co_await getting;
}

} // namespace syncfuzz
