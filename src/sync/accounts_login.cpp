/*
 * Checks the typed name and password, wraps them as JSON and leaves the exchange to submit() of
 * the base class. Failures come back through failed() and become the status text that the screen
 * reads after changed().
 */
#include "sync/accounts_login.h"

LoginController::LoginController(ServerAccess server, QObject* parent)
    : AccountController(std::move(server), parent) {}

void LoginController::setStatusMessage(const QString& message) {
    m_statusMessage = message;
    emit changed();
}

QCoro::Task<> LoginController::login(QString username, QString password) {
    const QString user = username.trimmed();
    const QString secret = password.trimmed();
    // Inputs of blanks alone count as empty, since both were trimmed first.
    if (user.isEmpty() || secret.isEmpty()) {
        setStatusMessage(QStringLiteral("Please enter both username and password."));
        co_return;
    }
    // submit() makes the same test, but stopping here keeps a second call from clearing the status
    // text while a request runs.
    if (busy())
        co_return;
    // Cleared quietly: the busy state that follows redraws the screen.
    m_statusMessage.clear();

    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["Username"] = user.toStdString();
    payload["Password"] = secret.toStdString();
    const QString operation = QStringLiteral("USERLOGIN");
    co_await submit(operation, "loginPayloadJson", std::move(payload));
}

// Called by submit() before it clears the busy flag, so changed() goes out once with the text and
// again when busy ends.
void LoginController::failed(const AccountFailure& failure) {
    switch (failure.kind) {
    case AccountFailure::Kind::ServerError:
        setStatusMessage(QStringLiteral("Server error: ") + QString::number(failure.status));
        break;
    case AccountFailure::Kind::Refused:
        setStatusMessage(failure.message.value_or(QStringLiteral("Login failed.")));
        break;
    case AccountFailure::Kind::DeviceLocked:
        setStatusMessage(QStringLiteral("Device locked. Please log in as the original user and "
                                        "wipe the database before switching accounts."));
        break;
    case AccountFailure::Kind::Broken:
        setStatusMessage(QStringLiteral("Connection error: ") + failure.errorText);
        break;
    }
}
