#pragma once

#include "platform/session_token_store.h"

// Keeps the token in a file that only its owner may read or write (mode 0600). The file is
// written to a fresh name created with that mode and then renamed over the old one, so the token
// is never in a file that others could read, not even for a moment, and a crash mid-write leaves
// the previous token whole.
class FileSessionTokenStore final : public SessionTokenStore {
public:
    explicit FileSessionTokenStore(QString filePath);

    // "session_token" in the folder of the preferences file (organisation and application
    // "Jotvale"; on Linux ~/.config/Jotvale/session_token).
    static QString besidePreferences();

    QString filePath() const { return m_filePath; }

    // The same operations without the coroutine wrapping, for the system store's fallback.
    std::optional<QString> read() const;
    void write(const QString& token) const; // throws SessionTokenError
    void remove() const;

    QCoro::Task<std::optional<QString>> load() override;
    QCoro::Task<> save(QString token) override;
    QCoro::Task<> forget() override;

private:
    QString m_filePath;
};
