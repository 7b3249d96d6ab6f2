/*
 * Answers the notification calls on a given bus and sends the signals a desktop would send. Each
 * Notify is stored with the id it returns, and a test later passes that id to click or close to
 * play the user.
 */
#include "fake_notification_server.h"

FakeNotificationServer::FakeNotificationServer(QDBusConnection bus, QStringList capabilities)
    : m_bus(std::move(bus))
    , m_capabilities(std::move(capabilities)) {
    // The object is exported before the name is claimed, so a client that sees the name can
    // already call it. If the export fails the name is not requested at all, and m_registered
    // stays false.
    m_registered = m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                        QDBusConnection::ExportAllSlots) &&
                   m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

uint FakeNotificationServer::Notify(const QString& appName, uint, const QString&,
                                    const QString& summary, const QString& body,
                                    const QStringList& actions, const QVariantMap&, int) {
    // The stored id is the one returned on the next line, since the counter moves on only
    // afterwards.
    shown.append({appName, summary, body, actions, m_nextId});
    return m_nextId++;
}

QStringList FakeNotificationServer::GetCapabilities() {
    return m_capabilities;
}

void FakeNotificationServer::CloseNotification(uint id) {
    closeRequests.append(id);
    // A close that was asked for by call is also announced by signal, with reason 3, which the
    // notification specification reserves for this case.
    close(id, 3);
}

// The id is not compared with those handed out, so a test can also send a click for a notification
// that belongs to another program.
void FakeNotificationServer::click(uint id, const QString& action) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    signal << id << action;
    m_bus.send(signal);
}

void FakeNotificationServer::close(uint id, uint reason) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("NotificationClosed"));
    signal << id << reason;
    m_bus.send(signal);
}
