#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <functional>

// One request as the server received it.
struct RecordedRequest {
    QByteArray method;
    QByteArray path; // the request target, e.g. "/MobileSync.aspx/SYNCDATABASE"
    QList<std::pair<QByteArray, QByteArray>> headers; // names as sent
    QByteArray body;

    // The value of the first header named `name` (compared without case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

// What the server answers; every part is the test's to choose.
struct ScriptedReply {
    int status = 200;
    QByteArray contentType = QByteArrayLiteral("application/json; charset=utf-8");
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> extraHeaders;
};

// A real HTTP/1.1 server on 127.0.0.1 (any free port) for tests. Replies are taken from a queue
// in order; when the queue is empty it answers 500. A reply can also be scripted for one request
// target (enqueueFor): a request to that target takes it before anything from the common queue.
// Log-out requests ("/MobileSync.aspx/LOGOUT") take only replies scripted for them, so the one the
// program sends on every log-out never takes a reply meant for a later request; unscripted, they
// get 500. Every request is recorded. An optional hook runs when a request has arrived and before
// the reply goes out, while the client is waiting.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    // "http://127.0.0.1:<port>", no trailing slash.
    QString baseUrl() const;
    QUrl url(const QString& path) const { return QUrl(baseUrl() + path); }

    void enqueue(ScriptedReply reply) { m_replies.append(std::move(reply)); }
    // A reply for the next request to `path` (the request target, e.g. "/MobileSync.aspx/LOGOUT").
    void enqueueFor(const QByteArray& path, ScriptedReply reply) {
        m_routedReplies[path].append(std::move(reply));
    }
    // A reply carrying a JSON text, with the given Content-Type.
    void enqueueJson(
        const QByteArray& json, int status = 200,
        const QByteArray& contentType = QByteArrayLiteral("application/json; charset=utf-8"));
    void setBeforeReply(std::function<void(const RecordedRequest&)> hook) {
        m_beforeReply = std::move(hook);
    }

    const QList<RecordedRequest>& requests() const { return m_requests; }
    // The recorded requests to `path`, in order.
    QList<RecordedRequest> requestsTo(const QByteArray& path) const;
    int pendingReplies() const { return static_cast<int>(m_replies.size()); }

private:
    void acceptConnections();
    void readFrom(class QTcpSocket* socket);
    ScriptedReply replyFor(const QByteArray& path);

    QTcpServer m_server;
    QList<ScriptedReply> m_replies;
    QMap<QByteArray, QList<ScriptedReply>> m_routedReplies;
    QList<RecordedRequest> m_requests;
    std::function<void(const RecordedRequest&)> m_beforeReply;
};
