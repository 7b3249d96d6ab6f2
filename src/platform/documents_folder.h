#pragma once

#include <QString>

// The folder in which the user keeps documents; the database file lives there.
class DocumentsFolder {
public:
    virtual ~DocumentsFolder() = default;
    virtual QString path() const = 0;
};

// The platform's documents folder (QStandardPaths), created when missing.
class StandardDocumentsFolder final : public DocumentsFolder {
public:
    QString path() const override;
};

// A folder fixed by the caller.
class FixedDocumentsFolder final : public DocumentsFolder {
public:
    explicit FixedDocumentsFolder(QString path)
        : m_path(std::move(path)) {}
    QString path() const override { return m_path; }

private:
    QString m_path;
};
