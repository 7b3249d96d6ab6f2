#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

// The built program, started as its own process with a home folder of its own, so that nothing
// it might write lands in the real user's folders.
class ProgramProcess {
public:
    ProgramProcess() {
        const QString home = m_home.path();
        m_environment.insert(QStringLiteral("HOME"), home);
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        m_environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
    }
    ~ProgramProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QProcessEnvironment& environment() { return m_environment; }
    QProcess& process() { return m_process; }

    void start(const QStringList& arguments) {
        m_process.setProcessEnvironment(m_environment);
        m_process.start(QStringLiteral(JOTVALE_PROGRAM_PATH), arguments);
    }
    // Whether it ended by itself, normally, within the limit.
    bool endsWithin(int milliseconds) {
        return m_process.waitForFinished(milliseconds) &&
               m_process.exitStatus() == QProcess::NormalExit;
    }
    QString output() { return QString::fromLocal8Bit(m_process.readAllStandardOutput()); }
    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    QProcess m_process;
};
