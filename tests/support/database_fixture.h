#pragma once

#include "store/app_database.h"
#include "store/c_query.h"
#include "support/temp_folders.h"

#include <QStringList>
#include <memory>

// A database file in a fresh documents folder, with helpers that read it back through a separate
// raw SQLite connection so that checks do not depend on the code under test.
class DatabaseFixture {
public:
    QString databasePath() const { return m_documents.filePath(AppDatabase::kFileName); }

    AppDatabase& database();
    CQuery& query();
    // Closes the program's connection, as the end of a run does; the next database() opens the
    // file again.
    void closeDatabase();

    // Prepares the file before the code under test opens it.
    void prepareFile(const QStringList& statements) const;

    int userVersion() const;
    QStringList columnsOf(const QString& table) const;
    QStringList tables() const;
    QStringList triggers() const;
    // Column `index` (the first by default) of every row of `sql`, as text.
    QStringList column(const QString& sql, int index = 0) const;

private:
    TempDocumentsFolder m_documents;
    std::unique_ptr<AppDatabase> m_database;
    std::unique_ptr<CQuery> m_query;
};
