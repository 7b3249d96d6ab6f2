/*
 * Checks the registration fields, builds the payload and hands it to submit() of the base class.
 * Refused input and failed requests are both told through briefMessage(), and no text is kept, so
 * a message emitted with no slot connected is lost.
 */
#include "sync/accounts_registration.h"

RegistrationController::RegistrationController(ServerAccess server, QObject* parent)
    : AccountController(std::move(server), parent) {}

void RegistrationController::togglePasswordHidden() {
    m_passwordHidden = !m_passwordHidden;
    emit changed();
}

QCoro::Task<> RegistrationController::registerAccount(QString username, QString email,
                                                      QString password) {
    const QString user = username.trimmed();
    const QString address = email.trimmed();
    // The password is tested untrimmed: one made of blanks passes here and is refused by the next
    // test, as its trimmed form is empty and differs.
    if (user.isEmpty() || address.isEmpty() || password.isEmpty()) {
        emit briefMessage(QStringLiteral("Please fill in all fields."));
        co_return;
    }
    // Login trims the password it sends, so blanks around it would make the account unreachable.
    if (password != password.trimmed()) {
        emit briefMessage(QStringLiteral("Password cannot begin or end with a space."));
        co_return;
    }
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["Username"] = user.toStdString();
    payload["Email"] = address.toStdString();
    payload["Password"] = password.toStdString();
    const QString operation = QStringLiteral("REGISTERUSER");
    // Busy is not tested here: while a request runs, submit() returns at once and this payload is
    // dropped without a message.
    co_await submit(operation, "registerPayloadJson", std::move(payload));
}

// Runs while busy() is still true, so a slot that calls registerAccount() directly from the signal
// starts no new request.
void RegistrationController::failed(const AccountFailure& failure) {
    switch (failure.kind) {
    case AccountFailure::Kind::ServerError:
        emit briefMessage(QStringLiteral("Server error. Please try again."));
        break;
    case AccountFailure::Kind::Refused:
        emit briefMessage(failure.message.value_or(QStringLiteral("Registration failed.")));
        break;
    case AccountFailure::Kind::DeviceLocked:
        emit briefMessage(QStringLiteral("Device locked. Please log in as the original user and "
                                         "wipe the database before creating a new account on "
                                         "this device."));
        break;
    case AccountFailure::Kind::Broken:
        emit briefMessage(QStringLiteral("Network error: ") + failure.errorText);
        break;
    }
}
