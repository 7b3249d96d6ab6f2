#include "store/database_worker.h"

#include "store/app_database.h"
#include "platform/console.h"
#include "store/schema.h"
#include "store/search_index.h"

#include <QTimer>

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
    m_inlineIndexRows = filling.inlineIndexRows;
    m_indexBuildPauseMs = int(filling.indexBuildPause.count());
}

void DatabaseWorker::ensureSearchIndex(SqliteConnection& connection) {
    // Apart: a failure to build the list's indexes leaves the search index to be prepared.
    ensureEntryIndexes(connection);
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
        reportSkipped("the search index", error);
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
        reportSkipped("the search index", error);
    }
}

void DatabaseWorker::ensureEntryIndexes(SqliteConnection& connection) {
    try {
        const QList<searchindex::IndexDefinition> missing = searchindex::missingIndexes(connection);
        if (missing.isEmpty()) {
            m_hasEntryIndexes = true;
            return;
        }
        // A long journal opens at once; building these over its rows takes seconds.
        if (searchindex::atMostEntries(connection, m_inlineIndexRows)) {
            searchindex::createIndexes(connection, missing, [] { return false; });
            m_hasEntryIndexes = true;
            return;
        }
        m_hasEntryIndexes = false;
        if (m_fillInBackground)
            scheduleIndexBuild();
    } catch (const std::exception& error) {
        // Tried again at the next opening or repair pass; the list reads without them.
        m_hasEntryIndexes = false;
        reportSkipped("the entry list's indexes", error);
    }
}

void DatabaseWorker::scheduleIndexBuild() {
    if (m_indexBuildScheduled)
        return;
    m_indexBuildScheduled = true;
    QTimer::singleShot(std::chrono::milliseconds(m_indexBuildPauseMs.load()), this,
                       &DatabaseWorker::buildIndexesWhenIdle);
}

void DatabaseWorker::buildIndexesWhenIdle() {
    m_indexBuildScheduled = false;
    if (!m_connection)
        return;
    if (m_queuedJobs.load() > 0) {
        scheduleIndexBuild();
        return;
    }
    try {
        const bool built = searchindex::createIndexes(
            *m_connection, searchindex::missingIndexes(*m_connection),
            [this] { return m_queuedJobs.load() > 0; });
        m_hasEntryIndexes = built;
        if (!built)
            scheduleIndexBuild();
    } catch (const std::exception& error) {
        // Tried again at the next opening or repair pass.
        reportSkipped("the entry list's indexes", error);
    }
}

void DatabaseWorker::reportSkipped(const char* what, const std::exception& error) {
    console::printLine(QStringLiteral("Skipped %1: ").arg(QLatin1String(what)) +
                       QString::fromUtf8(error.what()));
}
