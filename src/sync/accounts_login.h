#pragma once

#include "sync/account_controller.h"

// The state and operation of the login screen, without widgets. Failures are shown in the
// screen's status line.
class LoginController : public AccountController {
    Q_OBJECT
public:
    explicit LoginController(ServerAccess server, QObject* parent = nullptr);

    QString statusMessage() const { return m_statusMessage; }

    // Logs in with the inputs as typed (both are trimmed here). On success the device is bound to
    // the user, focusReleased() is emitted, and after a short wait signedIn().
    QCoro::Task<> login(QString username, QString password);

protected:
    void failed(const AccountFailure& failure) override;

private:
    void setStatusMessage(const QString& message);

    QString m_statusMessage;
};
