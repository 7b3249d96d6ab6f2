#include "platform/system_session_token_store.h"

#include "platform/qtkeychain_keyring.h"

SystemSessionTokenStore::SystemSessionTokenStore(std::shared_ptr<SecretKeyring> keyring,
                                                 FileSessionTokenStore file)
    : m_keyring(std::move(keyring))
    , m_file(std::move(file)) {}

std::shared_ptr<SessionTokenStore> SystemSessionTokenStore::open() {
    return std::make_shared<SystemSessionTokenStore>(
        std::make_shared<QtKeychainKeyring>(QStringLiteral("Jotvale"),
                                            QStringLiteral("session_token")),
        FileSessionTokenStore(FileSessionTokenStore::besidePreferences()));
}

QCoro::Task<std::optional<QString>> SystemSessionTokenStore::load() {
    if (m_known)
        co_return std::optional<QString>(m_token); // a copy: QCoro moves from a returned lvalue
    const quint64 generation = m_generation;
    const SecretKeyring::ReadResult kept = co_await m_keyring->read();
    if (generation != m_generation)
        co_return std::optional<QString>(m_token); // saved or forgotten meanwhile
    std::optional<QString> token;
    if (kept.outcome == SecretKeyring::Outcome::Done && !kept.secret.isEmpty())
        token = kept.secret;
    else
        token = m_file.read(); // also a token saved while the keyring did not answer
    m_token = token;
    m_known = true;
    co_return token;
}

QCoro::Task<> SystemSessionTokenStore::save(QString token) {
    const quint64 generation = ++m_generation;
    m_token = token;
    m_known = true;
    const SecretKeyring::Outcome outcome = co_await m_keyring->write(token);
    if (generation != m_generation)
        co_return; // a later save or forget decides what is kept
    if (outcome == SecretKeyring::Outcome::Done) {
        m_file.remove();
        co_return;
    }
    try {
        m_file.write(token);
    } catch (...) {
        m_known = false;
        m_token.reset();
        throw;
    }
}

QCoro::Task<> SystemSessionTokenStore::forget() {
    ++m_generation;
    m_token.reset();
    m_known = true;
    m_file.remove();
    const SecretKeyring::Outcome outcome = co_await m_keyring->remove();
    Q_UNUSED(outcome); // NotFound and Unavailable both leave nothing behind to remove
}
