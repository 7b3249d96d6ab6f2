#pragma once

#include "sync/server_access.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

// The state and operation of the login screen, without widgets. The password is used for the
// request only: it is never kept, printed or stored.
class LoginController : public QObject {
    Q_OBJECT
public:
    static constexpr int kLeaveDelayMs = 150;

    explicit LoginController(ServerAccess server, QObject* parent = nullptr);

    bool busy() const { return m_busy; }
    QString statusMessage() const { return m_statusMessage; }

    // Logs in with the inputs as typed (both are trimmed here). On success the device is bound to
    // the user, focusReleased() is emitted, and after a short wait signedIn().
    QCoro::Task<> login(QString username, QString password);

signals:
    void changed();
    void focusReleased();
    void signedIn();

private:
    void setBusy(bool busy);
    void setStatusMessage(const QString& message);

    ServerAccess m_server;
    bool m_busy = false;
    QString m_statusMessage;
};
