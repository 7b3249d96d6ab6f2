/*
 * Each helper drives a controller through one task with runTask and reports the text it leaves
 * behind.
 */
#include "support/account_steps.h"

#include "support/run_task.h"
#include "sync/accounts_login.h"
#include "sync/accounts_registration.h"

namespace testsupport {

QString registerAccount(const ServerAccess& access, const QString& user, const QString& password) {
    RegistrationController controller(access);
    QString message;
    // Connected before the task runs, so that no message is missed; a later message replaces an
    // earlier one, and with none the result stays empty.
    QObject::connect(&controller, &RegistrationController::briefMessage,
                     [&message](const QString& text) { message = text; });
    runTask(controller.registerAccount(user, user + QStringLiteral("@example.org"), password));
    return message;
}

QString logIn(const ServerAccess& access, const QString& user, const QString& password) {
    LoginController controller(access);
    runTask(controller.login(user, password));
    return controller.statusMessage();
}

} // namespace testsupport
