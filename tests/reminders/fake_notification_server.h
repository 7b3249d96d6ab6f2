#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariantMap>

// A private D-Bus daemon for one test, so no session bus or desktop is needed. Empty address when
// dbus-daemon is not installed or does not start.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    QString address() const { return m_address; }
    // A new connection to the bus under a name unique within the process.
    QDBusConnection connect(const QString& name) const;

private:
    QTemporaryFile m_config;
    QProcess m_daemon;
    QString m_address;
    mutable QStringList m_connections;
};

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
    bool registered() const { return m_registered; }

    QList<Shown> shown;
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
    uint m_nextId = 1;
};
