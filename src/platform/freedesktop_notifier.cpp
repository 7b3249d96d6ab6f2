/*
 * Shows desktop notifications over D-Bus and routes the server's signals back to the callbacks of
 * the notification they concern. show() sends Notify and files the notification in m_open under
 * the id the server returns. onActionInvoked() and onNotificationClosed() look that id up, so
 * signals about other programs' notifications are ignored. An entry is erased only when the server
 * reports it closed, also after closeAll(). With the bus disconnected or the service absent,
 * show() passes the notification to the fallback and keeps no entry for it.
 */
#include "platform/freedesktop_notifier.h"

#include <QCoroDBusPendingCall>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <stdexcept>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage notificationCall(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// Nobody on the bus offers notifications, or the one that would could not be started (as opposed to
// a service that failed the call).
bool isServiceMissing(const QDBusMessage& reply) {
    // These names select the fallback in show(); any other error name means a service was reached
    // but failed, and show() throws.
    const QString name = reply.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
           name == QLatin1String("org.freedesktop.DBus.Error.Disconnected") ||
           name.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn.")); // failed to start
}

// Servers that read markup in bodies get the text escaped, so that it shows as written.
QString escapedForMarkup(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    // One pass over the source text, so the ampersands of inserted entities are not escaped again:
    // "a<b & c" becomes "a&lt;b &amp; c".
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            escaped += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            escaped += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            escaped += QLatin1String("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus)) {
    // Without a bus there are no signals to subscribe to; show() tests the connection again and
    // turns to the fallback.
    if (!m_bus.isConnected())
        return;
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
}

void FreedesktopNotifier::setup(const QString& applicationName, NotificationShortcutPolicy) {
    // The freedesktop protocol has no start-menu shortcuts, so the policy needs no action here.
    if (applicationName.trimmed().isEmpty())
        throw std::invalid_argument("The notifier needs an application name.");
    m_applicationName = applicationName;
}

// Codes 1 to 3 are the protocol's expired, dismissed by the user and closed by a CloseNotification
// call, so a notification ended by closeAll() normally reports "applicationHidden".
QString FreedesktopNotifier::closeReasonText(uint reason) {
    switch (reason) {
    case 1:
        return QStringLiteral("timedOut");
    case 2:
        return QStringLiteral("userCanceled");
    case 3:
        return QStringLiteral("applicationHidden");
    default:
        return QStringLiteral("unknown");
    }
}

// Asks the server once and answers later calls from m_capabilities; an empty list from a
// successful reply is remembered too.
QCoro::Task<QStringList> FreedesktopNotifier::capabilities() {
    if (m_capabilities)
        co_return QStringList(*m_capabilities); // a copy: QCoro moves from a returned lvalue
    const QDBusPendingCall call =
        m_bus.asyncCall(notificationCall(QStringLiteral("GetCapabilities")));
    const QDBusMessage reply = co_await call;
    if (reply.type() != QDBusMessage::ReplyMessage)
        co_return QStringList(); // not remembered: the service may come later
    m_capabilities = reply.arguments().value(0).toStringList();
    co_return QStringList(*m_capabilities); // a copy: QCoro moves from a returned lvalue
}

QCoro::Task<> FreedesktopNotifier::show(DesktopNotification notification) {
    if (!m_bus.isConnected()) {
        if (!m_fallback)
            throw std::runtime_error("There is no session bus for desktop notifications.");
        auto shown = m_fallback->show(std::move(notification));
        co_await shown;
        co_return;
    }
    const QStringList serverCapabilities = co_await capabilities();
    // Notify has no optional arguments, so a missing body travels as an empty string.
    QString body = notification.body.value_or(QString());
    if (serverCapabilities.contains(QLatin1String("body-markup")))
        body = escapedForMarkup(body);

    QDBusMessage call = notificationCall(QStringLiteral("Notify"));
    // Actions go in pairs of key and label. The key "default" must match the one onActionInvoked()
    // compares with.
    const QStringList actions = {QStringLiteral("default"), QStringLiteral("Open")};
    // The order and the exact integer types form the D-Bus signature of Notify. The 0 asks for a
    // new notification instead of replacing one, the empty string names no icon, and -1 leaves the
    // expiry time to the server.
    call << m_applicationName << uint(0) << QString() << notification.title << body << actions
         << QVariantMap() << int(-1);
    const QDBusPendingCall pending = m_bus.asyncCall(call);
    const QDBusMessage reply = co_await pending;

    if (reply.type() != QDBusMessage::ReplyMessage) {
        // The notification has only been copied from so far, so it can still be moved whole into
        // the fallback.
        if (isServiceMissing(reply) && m_fallback) {
            auto shown = m_fallback->show(std::move(notification));
            co_await shown;
            co_return;
        }
        throw std::runtime_error("The desktop did not show the notification: " +
                                 reply.errorMessage().toStdString());
    }
    const uint id = reply.arguments().value(0).toUInt();
    // Copied first, because the next line moves the notification into m_open.
    const auto onShown = notification.onShown;
    m_open.insert(id, std::move(notification));
    if (onShown)
        onShown();
}

QCoro::Task<> FreedesktopNotifier::closeAll() {
    // A snapshot of the ids: while a call is awaited, onNotificationClosed() may erase entries,
    // which would upset a loop over m_open itself.
    const QList<uint> ids = m_open.keys();
    for (const uint id : ids) {
        QDBusMessage call = notificationCall(QStringLiteral("CloseNotification"));
        call << id;
        const QDBusPendingCall pending = m_bus.asyncCall(call);
        co_await pending; // a notification already gone is no error worth reporting
    }
    if (m_fallback) {
        auto closed = m_fallback->closeAll();
        co_await closed;
    }
}

void FreedesktopNotifier::onActionInvoked(uint id, const QString& actionKey) {
    const auto found = m_open.constFind(id);
    if (found == m_open.constEnd() || actionKey != QLatin1String("default"))
        return;
    // The callback is copied out of the entry, so it stays alive even if it leads to a change of
    // m_open. The entry remains until the server reports the closing.
    if (const auto onClicked = found->onClicked)
        onClicked();
}

void FreedesktopNotifier::onNotificationClosed(uint id, uint reason) {
    const auto found = m_open.find(id);
    if (found == m_open.end())
        return;
    // Copied and erased before the call, so the callback finds the notification already gone from
    // m_open and may show another one.
    const auto onClosed = found->onClosed;
    m_open.erase(found);
    if (onClosed)
        onClosed(closeReasonText(reason));
}
