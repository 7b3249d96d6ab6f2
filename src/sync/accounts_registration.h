#pragma once

#include "sync/server_access.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

// The state and operation of the registration screen, without widgets. Failures are told through
// briefMessage(); the password is sent as typed and never kept, printed or stored.
class RegistrationController : public QObject {
    Q_OBJECT
public:
    static constexpr int kLeaveDelayMs = 150;
    static constexpr int kUsernameLimit = 20;
    static constexpr int kPasswordLimit = 10;

    explicit RegistrationController(ServerAccess server, QObject* parent = nullptr);

    bool busy() const { return m_busy; }
    bool passwordHidden() const { return m_passwordHidden; }
    void togglePasswordHidden();

    QCoro::Task<> registerAccount(QString username, QString email, QString password);

signals:
    void changed();
    void briefMessage(const QString& text);
    void focusReleased();
    void signedIn();

private:
    void setBusy(bool busy);

    ServerAccess m_server;
    bool m_busy = false;
    bool m_passwordHidden = true;
};
