/*
 * Gives tests their temporary folders and throws when one cannot be created.
 */
#include "support/temp_folders.h"

#include <QSettings>
#include <stdexcept>

TempDocumentsFolder::TempDocumentsFolder() {
    if (!m_dir.isValid())
        throw std::runtime_error("Cannot create a temporary documents folder.");
}

TempSettingsScope::TempSettingsScope() {
    if (!m_dir.isValid())
        throw std::runtime_error("Cannot create a temporary settings folder.");
    // QSettings objects that exist already keep their old path, so the scope has to come before
    // the preferences store.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}
