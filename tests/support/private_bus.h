#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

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
