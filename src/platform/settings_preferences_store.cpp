/*
 * Reads and writes preferences through one QSettings object and turns its status codes into
 * PreferencesError. Getters check the status before they look up a key, so a broken file is not
 * mistaken for an absent preference; setters and remove() change the value and then flush it.
 */
#include "platform/settings_preferences_store.h"

SettingsPreferencesStore::SettingsPreferencesStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Jotvale"),
                 QStringLiteral("Jotvale")) {}

void SettingsPreferencesStore::throwIfUnreadable() const {
    if (m_settings.status() == QSettings::FormatError)
        throw PreferencesError("The preferences file " + m_settings.fileName().toStdString() +
                               " is malformed.");
    if (m_settings.status() == QSettings::AccessError)
        throw PreferencesError("The preferences file " + m_settings.fileName().toStdString() +
                               " cannot be accessed.");
}

std::optional<qint64> SettingsPreferencesStore::getInt(const QString& key) const {
    throwIfUnreadable();
    const QVariant value = m_settings.value(key);
    // An invalid QVariant means the key is absent, which keeps a stored 0 distinct from no value.
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    // The native format may hand numbers back as text: "42" converts to 42, while "abc" clears ok
    // and throws.
    const qint64 number = value.toLongLong(&ok);
    if (!ok)
        throw PreferencesError("The preference \"" + key.toStdString() + "\" is not an integer.");
    return number;
}

std::optional<QString> SettingsPreferencesStore::getString(const QString& key) const {
    throwIfUnreadable();
    const QVariant value = m_settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    // A stored integer is readable as text too, 42 as "42".
    return value.toString();
}

void SettingsPreferencesStore::setInt(const QString& key, qint64 value) {
    m_settings.setValue(key, value);
    flush();
}

void SettingsPreferencesStore::setString(const QString& key, const QString& value) {
    m_settings.setValue(key, value);
    flush();
}

void SettingsPreferencesStore::remove(const QString& key) {
    m_settings.remove(key);
    flush();
}

void SettingsPreferencesStore::flush() {
    // sync() returns nothing, so a failed write shows only in the status read afterwards.
    m_settings.sync();
    if (m_settings.status() == QSettings::AccessError)
        throw PreferencesError("The preferences file " + m_settings.fileName().toStdString() +
                               " cannot be written.");
}
