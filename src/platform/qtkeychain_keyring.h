#pragma once

#include "platform/secret_keyring.h"

// SecretKeyring through QtKeychain. Never falls back to plain-text storage of its own: where no
// keyring backend answers, every operation reports Unavailable.
class QtKeychainKeyring final : public SecretKeyring {
public:
    QtKeychainKeyring(QString service, QString key);

    QCoro::Task<ReadResult> read() override;
    QCoro::Task<Outcome> write(QString secret) override;
    QCoro::Task<Outcome> remove() override;

private:
    QString m_service;
    QString m_key;
};
