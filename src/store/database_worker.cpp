#include "store/database_worker.h"

#include "store/app_database.h"
#include "platform/console.h"
#include "store/schema.h"
#include "store/search_index.h"

SqliteConnection& DatabaseWorker::connection(const QString& path) {
    if (!m_attempted) {
        m_attempted = true;
        try {
            open(path);
        } catch (...) {
            m_connection.reset();
            m_openError = std::current_exception();
        }
    }
    if (m_openError)
        std::rethrow_exception(m_openError);
    return *m_connection;
}

void DatabaseWorker::open(const QString& path) {
    auto connection = std::make_unique<SqliteConnection>(path);
    const int version = schema::readUserVersion(*connection);
    if (version != AppDatabase::kSchemaVersion) {
        if (version == 0)
            schema::onCreate(*connection);
        else
            schema::onUpgrade(*connection, version, AppDatabase::kSchemaVersion);
        schema::writeUserVersion(*connection, AppDatabase::kSchemaVersion);
    }
    ensureSearchIndex(*connection);
    m_connection = std::move(connection);
}

void DatabaseWorker::ensureSearchIndex(SqliteConnection& connection) {
    try {
        m_hasSearchIndex = searchindex::ensure(connection);
    } catch (const std::exception& error) {
        m_hasSearchIndex = false;
        console::printLine(QStringLiteral("Skipped the search index: ") +
                           QString::fromUtf8(error.what()));
    }
}
