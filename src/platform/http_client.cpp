#include "platform/http_client.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

#include <algorithm>

namespace {

struct MediaType {
    QByteArray type;    // lower case, e.g. "application/json"
    QByteArray charset; // as given, without quotes; empty when absent
};

MediaType parseContentType(const QByteArray& header) {
    MediaType media;
    const QList<QByteArray> parts = header.split(';');
    media.type = parts.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        media.charset = value;
        break;
    }
    return media;
}

// Stateless, so that a sequence cut off at the end of the body counts as invalid instead of
// being held back for more bytes that never come.
QString decodeStrictly(QStringDecoder& decoder, const QByteArray& body, const QByteArray& name) {
    QString text = decoder.decode(body);
    if (decoder.hasError())
        throw ReplyDecodingError("The reply is not valid " + name.toStdString() + " text.");
    return text;
}

// Qt sends raw header bytes as they are: a line break would end the header early and let the
// rest pass for headers or a body of their own.
bool isSafeHeaderText(const QByteArray& text) {
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};

QString secondsText(HttpTimeout timeout) {
    return QString::number(static_cast<double>(timeout.count()) / 1000.0);
}

} // namespace

QString decodeReplyBody(const QByteArray& contentType, const QByteArray& body) {
    const MediaType media = parseContentType(contentType);
    if (media.charset.isEmpty() && media.type == "application/json") {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        return decodeStrictly(utf8, body, "UTF-8");
    }
    if (!media.charset.isEmpty()) {
        QStringDecoder named(media.charset.constData(), QStringConverter::Flag::Stateless);
        if (named.isValid())
            return decodeStrictly(named, body, media.charset);
    }
    // Every byte is a valid ISO-8859-1 character, so this fallback cannot fail.
    return QString::fromLatin1(body);
}

QString HttpResponse::text() const {
    return decodeReplyBody(contentType, body);
}

NetworkHttpClient::NetworkHttpClient(HttpTimeout timeout)
    : m_manager(std::make_unique<QNetworkAccessManager>())
    , m_timeout(timeout) {
    // Redirects are followed only when they keep the scheme as safe as it was.
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

NetworkHttpClient::~NetworkHttpClient() = default;

QCoro::Task<HttpResponse> NetworkHttpClient::finish(QNetworkReply* rawReply,
                                                    HttpTimeout timeout) {
    const std::unique_ptr<QNetworkReply, LaterDeleter> reply(rawReply);
    auto finished = qCoro(reply.get()).waitForFinished();
    co_await finished;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP error status still carries its answer; only a request without one is an error.
    if (!status.isValid()) {
        // The transfer time-out is the only thing that cancels a request here.
        if (reply->error() == QNetworkReply::OperationCanceledError ||
            reply->error() == QNetworkReply::TimeoutError)
            throw HttpError(QStringLiteral("The server did not answer within %1 seconds.")
                                .arg(secondsText(timeout))
                                .toStdString());
        throw HttpError(reply->errorString().toStdString());
    }
    HttpResponse response;
    response.status = status.toInt();
    response.contentType = reply->rawHeader("Content-Type");
    response.body = reply->readAll();
    co_return response;
}

QCoro::Task<HttpResponse> NetworkHttpClient::postJson(QUrl url, QByteArray utf8Json,
                                                      HttpHeaders extraHeaders,
                                                      std::optional<HttpTimeout> timeout) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/json; charset=utf-8"));
    for (const auto& [name, value] : extraHeaders) {
        if (!isSafeHeaderText(name) || name.isEmpty() || !isSafeHeaderText(value))
            throw HttpError("A request header is empty or holds a line break or a NUL character.");
        request.setRawHeader(name, value);
    }
    const HttpTimeout patience = std::min(m_timeout, timeout.value_or(m_timeout));
    request.setTransferTimeout(static_cast<int>(patience.count()));
    QNetworkReply* reply = m_manager->post(request, utf8Json);
    co_return co_await finish(reply, patience);
}

QCoro::Task<HttpResponse> NetworkHttpClient::get(QUrl url) {
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(m_timeout.count()));
    QNetworkReply* reply = m_manager->get(request);
    co_return co_await finish(reply, m_timeout);
}
