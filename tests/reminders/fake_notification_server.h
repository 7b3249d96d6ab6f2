#pragma once

#include "support/private_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// org.freedesktop.Notifications as a notification server offers it, recording each call; the test
// plays the user by sending its signals.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
        uint id = 0;
    };

    explicit FakeNotificationServer(QDBusConnection bus, QStringList capabilities);
    // True only if both the object and the service name were registered; a test should check it
    // before it relies on any call arriving.
    bool registered() const { return m_registered; }

    QList<Shown> shown;
    // Ids that clients asked to close, in the order of arrival. A close made by the test itself is
    // not added.
    QList<uint> closeRequests;

    void click(uint id, const QString& action = QStringLiteral("default"));
    void close(uint id, uint reason);

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    QDBusConnection m_bus;
    QStringList m_capabilities;
    bool m_registered = false;
    // Ids count up from 1 for each server, so a test may name the second notification simply as 2.
    uint m_nextId = 1;
};
