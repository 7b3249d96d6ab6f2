/*
 * Answers HTTP requests from scripted replies on a loopback socket, driven by the event loop. Each
 * socket keeps its unparsed bytes in a "buffer" property; readFrom() adds what has arrived,
 * takeRequest() cuts out a complete request, and replyFor() picks the answer once the request is
 * recorded and the hook has run. A connection carries one reply and is then closed. A reply must
 * be scripted before its request arrives, or at the latest in the hook.
 */
#include "support/loopback_http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <stdexcept>

namespace {

// Answered only from replies scripted for it; see the class comment.
const QByteArray kLogOutPath = QByteArrayLiteral("/MobileSync.aspx/LOGOUT");

const char* reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Parses one complete request out of `buffer`; false while more bytes are needed.
bool takeRequest(QByteArray& buffer, RecordedRequest& request) {
    // The buffer stays untouched until the whole request is there, so the caller can store it and
    // try again when more bytes come.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    // value() gives an empty entry where a part is missing, so a malformed request line does not
    // index out of range.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    request.headers.clear();
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Skips lines with no colon or with nothing before it.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        // Without this header, or with a value that is not a number, the length is 0 and the
        // request ends at the blank line.
        if (name.toLower() == "content-length")
            contentLength = value.toLongLong();
    }
    // The 4 is the length of the blank-line separator. With headerEnd 100 and a body of 20 the
    // total is 124: a buffer of 110 waits, and one of 130 keeps its last 6 bytes.
    const qsizetype total = headerEnd + 4 + contentLength;
    if (buffer.size() < total)
        return false;
    request.body = buffer.mid(headerEnd + 4, contentLength);
    buffer.remove(0, total);
    return true;
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.toLower() == name.toLower())
            return value;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& header : headers)
        if (header.first.toLower() == name.toLower())
            return true;
    return false;
}

LoopbackHttpServer::LoopbackHttpServer() {
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("The loopback test server could not listen.");
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::acceptConnections);
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

QString LoopbackHttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void LoopbackHttpServer::enqueueJson(const QByteArray& json, int status,
                                     const QByteArray& contentType) {
    ScriptedReply reply;
    reply.status = status;
    reply.contentType = contentType;
    reply.body = json;
    enqueue(std::move(reply));
}

QList<RecordedRequest> LoopbackHttpServer::requestsTo(const QByteArray& path) const {
    QList<RecordedRequest> found;
    for (const RecordedRequest& request : m_requests)
        if (request.path == path)
            found.append(request);
    return found;
}

ScriptedReply LoopbackHttpServer::replyFor(const QByteArray& path) {
    // A list that has been used up stays in the map, hence the isEmpty() check; the path then
    // falls back to the common queue.
    if (auto routed = m_routedReplies.find(path);
        routed != m_routedReplies.end() && !routed->isEmpty())
        return routed->takeFirst();
    if (path != kLogOutPath && !m_replies.isEmpty())
        return m_replies.takeFirst();
    ScriptedReply none;
    none.status = 500;
    none.contentType = "text/plain";
    none.body = "no reply scripted";
    return none;
}

void LoopbackHttpServer::acceptConnections() {
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        socket->setProperty("buffer", QByteArray());
        // Queued: a request's hook may run the event loop, in which the socket can close and be
        // deleted, which must not happen inside the socket's own readyRead.
        connect(
            socket, &QTcpSocket::readyRead, this,
            [this, guard = QPointer<QTcpSocket>(socket)] {
                if (guard)
                    readFrom(guard);
            },
            Qt::QueuedConnection);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttpServer::readFrom(QTcpSocket* socket) {
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    RecordedRequest request;
    const bool complete = takeRequest(buffer, request);
    // Stored before the hook runs: if the hook spins the event loop and more bytes arrive, the
    // nested call must not parse this request again.
    socket->setProperty("buffer", buffer);
    if (!complete)
        return;
    // Recorded before the hook, so the hook already finds it in requests().
    m_requests.append(request);
    if (m_beforeReply) {
        // The hook may run the event loop, in which a client that gave up on its request
        // closes the connection and the socket is deleted.
        const QPointer<QTcpSocket> alive = socket;
        m_beforeReply(request);
        if (!alive)
            return;
    }

    // Chosen after the hook, so the hook can still script this reply, and a client that has gone
    // away uses none up.
    const ScriptedReply reply = replyFor(request.path);
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.extraHeaders)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    // Closes only after the pending bytes have been written, so the reply is not cut short.
    socket->disconnectFromHost();
}
