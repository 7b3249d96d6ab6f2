#include "sync/journal_service.h"

#include "store/c_query.h"
#include "sync/schema_repair.h"

QCoro::Task<bool> JournalService::tryStatement(QString sql) {
    try {
        co_await m_cQ.execSql(sql);
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<bool> JournalService::probe(QString sql) {
    try {
        const QList<TextRow> rows = co_await m_cQ.arrayQuery(sql);
        Q_UNUSED(rows);
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<> JournalService::_verifySchemaExists() {
    using namespace schemarepair;
    // Every step is tried on its own: the pass brings as much of an older file up to date as it
    // can and never stops the save that called it.
    if (!co_await probe(kEntryColumnsProbe)) {
        for (const QString& statement : entryColumnAdditions())
            co_await tryStatement(statement);
    }
    co_await tryStatement(kReminderIsDeleted);
    co_await tryStatement(kEntrySyncFlags);
    co_await tryStatement(kReminderSyncFlags);
    if (!co_await probe(kUrlsProbe))
        co_await tryStatement(kCreateUrls);
    if (!co_await probe(kNotebooksProbe))
        co_await tryStatement(kCreateNotebooks);
    co_await tryStatement(kGiveBlankIdsRandomIds);
    // One step: when the first drop fails the second is not tried.
    if (co_await tryStatement(kDropAppendTimeTrigger))
        co_await tryStatement(kDropFixBlankIdTrigger);
    co_await tryStatement(kCreateFixBlankIdTrigger);
    co_await tryStatement(kCreateAppendTimeTrigger);
}
