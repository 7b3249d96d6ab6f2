#pragma once

#include "sync/account_controller.h"

// The state and operation of the registration screen, without widgets. Failures are told through
// briefMessage(). The password is sent as typed, inner blanks included; one that begins or ends
// with a blank is refused, since login trims what it sends.
class RegistrationController : public AccountController {
    Q_OBJECT
public:
    static constexpr int kUsernameLimit = 20;
    static constexpr int kPasswordLimit = 10;

    explicit RegistrationController(ServerAccess server, QObject* parent = nullptr);

    bool passwordHidden() const { return m_passwordHidden; }
    void togglePasswordHidden();

    QCoro::Task<> registerAccount(QString username, QString email, QString password);

signals:
    void briefMessage(const QString& text);

protected:
    void failed(const AccountFailure& failure) override;

private:
    bool m_passwordHidden = true;
};
