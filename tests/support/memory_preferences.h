#pragma once

#include "platform/preferences_store.h"

#include <QMap>
#include <QVariant>

// One device's preferences, in memory (the real store is one file per user account, so two
// devices in one test process each need their own).
class MemoryPreferences final : public PreferencesStore {
public:
    std::optional<qint64> getInt(const QString& key) const override {
        if (!m_values.contains(key))
            return std::nullopt;
        return m_values.value(key).toLongLong();
    }
    std::optional<QString> getString(const QString& key) const override {
        if (!m_values.contains(key))
            return std::nullopt;
        return m_values.value(key).toString();
    }
    void setInt(const QString& key, qint64 value) override { m_values.insert(key, value); }
    void setString(const QString& key, const QString& value) override {
        m_values.insert(key, value);
    }
    void remove(const QString& key) override { m_values.remove(key); }

private:
    QMap<QString, QVariant> m_values;
};
