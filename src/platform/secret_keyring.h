#pragma once

#include <QCoroTask>
#include <QString>

// One secret kept by the desktop's keyring (Secret Service, KWallet, the platform's credential
// store) under a fixed service and key.
class SecretKeyring {
public:
    enum class Outcome {
        Done,
        NotFound,    // the keyring answered, but holds no such secret
        Unavailable, // no keyring answered, or it refused
    };
    struct ReadResult {
        Outcome outcome = Outcome::Unavailable;
        QString secret; // only when Done
    };

    virtual ~SecretKeyring() = default;

    virtual QCoro::Task<ReadResult> read() = 0;
    virtual QCoro::Task<Outcome> write(QString secret) = 0;
    virtual QCoro::Task<Outcome> remove() = 0;
};
