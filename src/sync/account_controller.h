#pragma once

#include "sync/server_access.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// Why an account request did not sign the user in.
struct AccountFailure {
    enum class Kind {
        ServerError,  // a status other than 200
        Refused,      // the server answered, but not with "SUCCESS"
        DeviceLocked, // this device belongs to another user
        Broken,       // no answer, or an answer that could not be read
    };
    Kind kind;
    int status = 0;                 // ServerError: the HTTP status
    std::optional<QString> message; // Refused: the server's "message", when it gave one
    QString errorText;              // Broken: what went wrong
};

// What the login and registration controllers share: the busy state, one request at a time, the
// device binding and the short wait before leaving the screen. The password goes into the request
// payload only: it is never kept, printed or stored.
class AccountController : public QObject {
    Q_OBJECT
public:
    static constexpr int kLeaveDelayMs = 150;

    bool busy() const { return m_busy; }

signals:
    void changed();
    void focusReleased();
    void signedIn();

protected:
    AccountController(ServerAccess server, QObject* parent);

    // Sends `payload` wrapped under `member` to the server operation `operation`, busy meanwhile.
    // On success the device is bound to the user, focusReleased() is emitted and, after the short
    // wait, signedIn(); any other end is handed to failed(). Nothing happens while a request is
    // already running.
    QCoro::Task<> submit(QString operation, const char* member, nlohmann::ordered_json payload);
    virtual void failed(const AccountFailure& failure) = 0;

private:
    void setBusy(bool busy);

    ServerAccess m_server;
    bool m_busy = false;
};
