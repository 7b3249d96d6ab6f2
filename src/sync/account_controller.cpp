/*
 * Runs one account request as a coroutine: send the payload, judge the reply, bind the device,
 * then announce the sign-in. Failures go to failed(), which the derived controller turns into
 * text. The controller may be destroyed during a wait, so a QPointer is tested after each one
 * before members are touched.
 */
#include "sync/account_controller.h"

#include "sync/accounts_request.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

AccountController::AccountController(ServerAccess server, QObject* parent)
    : QObject(parent)
    , m_server(std::move(server)) {}

void AccountController::setBusy(bool busy) {
    // Set before the signal, so a slot that calls busy() sees the new value.
    m_busy = busy;
    emit changed();
}

QCoro::Task<> AccountController::submit(QString operation, const char* member,
                                        nlohmann::ordered_json payload) {
    if (m_busy)
        co_return;
    setBusy(true);

    const QPointer<AccountController> self(this);
    try {
        accounts::AccountReply reply =
            co_await accounts::send(m_server, operation, member, std::move(payload));
        if (!self)
            co_return;
        if (reply.status != 200) {
            failed({AccountFailure::Kind::ServerError, reply.status, std::nullopt, QString()});
        } else if (!accounts::isSuccess(reply.result)) {
            failed({AccountFailure::Kind::Refused, reply.status, accounts::messageOf(reply.result),
                    QString()});
        } else {
            // Only the result is moved out; reply.status stays readable for the failure below.
            const accounts::Binding binding =
                co_await accounts::bindDevice(m_server, std::move(reply.result));
            if (!self)
                co_return;
            if (binding == accounts::Binding::LockedToAnother) {
                failed({AccountFailure::Kind::DeviceLocked, reply.status, std::nullopt, QString()});
            } else {
                emit focusReleased();
                QTimer wait;
                wait.setSingleShot(true);
                wait.start(kLeaveDelayMs);
                co_await wait;
                if (!self)
                    co_return;
                // Emitted while still busy. A slot may destroy this object, hence the test before
                // setBusy(false).
                emit signedIn();
            }
        }
    } catch (const std::exception& error) {
        if (self)
            failed(
                {AccountFailure::Kind::Broken, 0, std::nullopt, QString::fromUtf8(error.what())});
    }
    if (self)
        setBusy(false);
}
