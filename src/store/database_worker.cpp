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
    m_connection = std::move(connection);
    ensureSearchIndex(*m_connection);
}

void DatabaseWorker::setSearchIndexFilling(SearchIndexFilling filling) {
    m_chunkRows = filling.chunkRows;
    m_fillInBackground = filling.inBackground;
}

void DatabaseWorker::ensureSearchIndex(SqliteConnection& connection) {
    try {
        const searchindex::Readiness readiness = searchindex::prepare(connection);
        m_hasSearchIndex = readiness == searchindex::Readiness::Complete;
        if (readiness != searchindex::Readiness::Filling)
            return;
        // A new or small file is indexed on the spot; a long journal opens at once and is
        // indexed behind the user's statements.
        if (searchindex::fewLeft(connection, m_chunkRows))
            fillSearchIndexChunk(connection);
        else if (m_fillInBackground)
            scheduleFilling();
    } catch (const std::exception& error) {
        m_hasSearchIndex = false;
        reportSkipped(error);
    }
}

bool DatabaseWorker::fillSearchIndexChunk(SqliteConnection& connection) {
    const bool complete =
        searchindex::fillChunk(connection, m_chunkRows) == searchindex::Readiness::Complete;
    m_hasSearchIndex = complete;
    return complete;
}

void DatabaseWorker::scheduleFilling() {
    if (m_fillingScheduled)
        return;
    m_fillingScheduled = true;
    // Posted behind whatever the callers sent meanwhile, which thus runs first.
    QMetaObject::invokeMethod(this, &DatabaseWorker::fillInBackground, Qt::QueuedConnection);
}

void DatabaseWorker::fillInBackground() {
    m_fillingScheduled = false;
    if (!m_connection)
        return;
    try {
        if (!fillSearchIndexChunk(*m_connection))
            scheduleFilling();
    } catch (const std::exception& error) {
        // Tried again at the next opening or repair pass; searches stay on the plain scan.
        reportSkipped(error);
    }
}

void DatabaseWorker::reportSkipped(const std::exception& error) {
    console::printLine(QStringLiteral("Skipped the search index: ") +
                       QString::fromUtf8(error.what()));
}
