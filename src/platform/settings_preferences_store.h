#pragma once

#include "platform/preferences_store.h"

#include <QSettings>

// Preferences kept by QSettings in the platform's native format for organisation "Jotvale" and
// application "Jotvale" (on Linux: ~/.config/Jotvale/Jotvale.conf). Every write is flushed at
// once, so a crash right after a login still finds the user on the next start.
class SettingsPreferencesStore final : public PreferencesStore {
public:
    SettingsPreferencesStore();

    std::optional<qint64> getInt(const QString& key) const override;
    std::optional<QString> getString(const QString& key) const override;
    void setInt(const QString& key, qint64 value) override;
    void setString(const QString& key, const QString& value) override;
    void remove(const QString& key) override;

    QString fileName() const { return m_settings.fileName(); }

private:
    void throwIfUnreadable() const;
    void flush();

    mutable QSettings m_settings;
};
