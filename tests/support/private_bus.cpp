/*
 * Starts a dbus-daemon child process on a configuration in a temporary file, takes the bus address
 * from its first line of output, and closes the connections it handed out before ending the
 * daemon.
 */
#include "support/private_bus.h"

#include <QStandardPaths>

PrivateBus::PrivateBus() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return;
    // Its own configuration: no service files, so nothing installed on the machine (such as a
    // notification daemon) is started on demand.
    if (!m_config.open())
        return;
    m_config.write(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
        "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
        "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
        "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
    // The daemon reads the file by name, so the text must have left Qt's write buffer before the
    // start.
    m_config.flush();
    m_daemon.start(daemon, {QStringLiteral("--config-file=") + m_config.fileName(),
                            QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000))
        return;
    // A read may bring only part of a line; the loop ends at a full line or when a wait yields
    // nothing.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    for (const QString& name : m_connections)
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
}

QDBusConnection PrivateBus::connect(const QString& name) const {
    static int serial = 0;
    // Qt returns the existing connection for a known name, so the counter is shared by all
    // instances: "a" twice gives "a1" and "a2".
    const QString unique = name + QString::number(++serial);
    m_connections.append(unique);
    return QDBusConnection::connectToBus(m_address, unique);
}
