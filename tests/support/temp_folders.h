#pragma once

#include "platform/documents_folder.h"

#include <QTemporaryDir>

// A fresh documents folder for one test, removed afterwards.
class TempDocumentsFolder final : public DocumentsFolder {
public:
    TempDocumentsFolder();
    QString path() const override { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Points the native QSettings location of this process at a fresh temporary folder, so the real
// preferences store reads and writes there.
class TempSettingsScope {
public:
    TempSettingsScope();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
