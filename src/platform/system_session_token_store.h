#pragma once

#include "platform/file_session_token_store.h"
#include "platform/secret_keyring.h"

#include <memory>

// The program's session token store: the desktop keyring first, and where no keyring answers (no
// Secret Service on the session bus, a refused unlock) the owner-only file beside the preferences.
// A token that reached the keyring is never also left in the file. What was loaded or saved is
// remembered for the life of the process, so the keyring is asked once.
class SystemSessionTokenStore final : public SessionTokenStore {
public:
    SystemSessionTokenStore(std::shared_ptr<SecretKeyring> keyring, FileSessionTokenStore file);

    // The keyring entry "session_token" of service "Jotvale" through QtKeychain, and
    // FileSessionTokenStore::besidePreferences() as the fallback.
    static std::shared_ptr<SessionTokenStore> open();

    QCoro::Task<std::optional<QString>> load() override;
    QCoro::Task<> save(QString token) override;
    QCoro::Task<> forget() override;

private:
    std::shared_ptr<SecretKeyring> m_keyring;
    FileSessionTokenStore m_file;
    bool m_known = false; // m_token is what is kept
    std::optional<QString> m_token;
    // Moves on with every save and forget, so that a slower operation started before one of them
    // never brings back what it replaced.
    quint64 m_generation = 0;
};
