#include "sync/accounts_registration.h"

#include "platform/preferences_store.h"
#include "sync/accounts_request.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

RegistrationController::RegistrationController(ServerAccess server, QObject* parent)
    : QObject(parent)
    , m_server(std::move(server)) {}

void RegistrationController::setBusy(bool busy) {
    m_busy = busy;
    emit changed();
}

void RegistrationController::togglePasswordHidden() {
    m_passwordHidden = !m_passwordHidden;
    emit changed();
}

QCoro::Task<> RegistrationController::registerAccount(QString username, QString email,
                                                      QString password) {
    const QString user = username.trimmed();
    const QString address = email.trimmed();
    if (user.isEmpty() || address.isEmpty() || password.isEmpty()) {
        emit briefMessage(QStringLiteral("Please fill in all fields."));
        co_return;
    }
    if (m_busy)
        co_return;
    setBusy(true);

    const QPointer<RegistrationController> self(this);
    try {
        nlohmann::ordered_json payload = nlohmann::ordered_json::object();
        payload["Username"] = user.toStdString();
        payload["Email"] = address.toStdString();
        payload["Password"] = password.toStdString();
        const QString operation = QStringLiteral("REGISTERUSER");
        const accounts::AccountReply reply =
            co_await accounts::send(m_server, operation, "registerPayloadJson", std::move(payload));
        if (!self)
            co_return;
        if (reply.status != 200) {
            emit briefMessage(QStringLiteral("Server error. Please try again."));
        } else if (!accounts::isSuccess(reply.result)) {
            emit briefMessage(
                accounts::messageOf(reply.result).value_or(QStringLiteral("Registration failed.")));
        } else if (accounts::bindDevice(*m_server.preferences, accounts::userIdOf(reply.result)) ==
                   accounts::Binding::LockedToAnother) {
            emit briefMessage(QStringLiteral(
                "Device locked. Please log in as the original user and wipe the database before "
                "creating a new account on this device."));
        } else {
            emit focusReleased();
            QTimer wait;
            wait.setSingleShot(true);
            wait.start(kLeaveDelayMs);
            co_await wait;
            if (!self)
                co_return;
            emit signedIn();
        }
    } catch (const std::exception& error) {
        if (self)
            emit briefMessage(QStringLiteral("Network error: ") + QString::fromUtf8(error.what()));
    }
    if (self)
        setBusy(false);
}
