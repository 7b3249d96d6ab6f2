#include "sync/accounts_login.h"

#include "platform/preferences_store.h"
#include "sync/accounts_request.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

LoginController::LoginController(ServerAccess server, QObject* parent)
    : QObject(parent)
    , m_server(std::move(server)) {}

void LoginController::setBusy(bool busy) {
    m_busy = busy;
    emit changed();
}

void LoginController::setStatusMessage(const QString& message) {
    m_statusMessage = message;
    emit changed();
}

QCoro::Task<> LoginController::login(QString username, QString password) {
    const QString user = username.trimmed();
    const QString secret = password.trimmed();
    if (user.isEmpty() || secret.isEmpty()) {
        setStatusMessage(QStringLiteral("Please enter both username and password."));
        co_return;
    }
    if (m_busy)
        co_return;
    m_busy = true;
    setStatusMessage(QString());

    const QPointer<LoginController> self(this);
    try {
        nlohmann::ordered_json payload = nlohmann::ordered_json::object();
        payload["Username"] = user.toStdString();
        payload["Password"] = secret.toStdString();
        const QString operation = QStringLiteral("USERLOGIN");
        const accounts::AccountReply reply =
            co_await accounts::send(m_server, operation, "loginPayloadJson", std::move(payload));
        if (!self)
            co_return;
        if (reply.status != 200) {
            setStatusMessage(QStringLiteral("Server error: ") + QString::number(reply.status));
        } else if (!accounts::isSuccess(reply.result)) {
            setStatusMessage(
                accounts::messageOf(reply.result).value_or(QStringLiteral("Login failed.")));
        } else if (accounts::bindDevice(*m_server.preferences, accounts::userIdOf(reply.result)) ==
                   accounts::Binding::LockedToAnother) {
            setStatusMessage(QStringLiteral("Device locked. Please log in as the original user and "
                                            "wipe the database before switching accounts."));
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
            setStatusMessage(QStringLiteral("Connection error: ") +
                             QString::fromUtf8(error.what()));
    }
    if (self)
        setBusy(false);
}
