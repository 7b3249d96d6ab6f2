#pragma once

#include "platform/preferences_store.h"
#include "store/entry_type.h"
#include "sync/server_access.h"

#include <QCoroTask>
#include <QString>

#include <atomic>
#include <memory>

class CQuery;

// Saving, hiding and syncing entries. Holds the query helper it runs on and the platform pieces
// the sync needs.
class JournalService {
public:
    // Without preferences in `server`, entries can be saved and hidden, but a sync finds no user
    // and does not start.
    JournalService(CQuery& cQ, ServerAccess server);

    // Inserts (entry id "0" or empty) or updates an entry from the editor and marks it dirty.
    // Never throws: false when anything failed.
    QCoro::Task<bool> saveRichEntry(QString assignedTo, QString content, QString entryId,
                                    EntryType entryType, QString entryDate);
    // Hides the entry and marks it dirty; database errors reach the caller.
    QCoro::Task<> hideEntry(QString entryId);
    // A new entry id: decimal microseconds since the Unix epoch.
    QString _generateUUID() const;

    // Uploads every dirty row and takes in the server's changes. True when the exchange
    // completed; every failure is printed and becomes false.
    QCoro::Task<bool> syncWithServer();
    // How many syncs have started and not yet ended. Whoever releases the database waits for 0.
    int syncsInFlight() const { return m_syncsInFlight; }
    // This device's identifier, made once from the computer's name and then kept.
    QString _getDeviceId();

    // Brings an entries table of any age up to the columns and triggers that saving relies on.
    // Every step is tried on its own; nothing it meets is reported and nothing is thrown.
    QCoro::Task<> _verifySchemaExists();

    const ServerAccess& server() const { return m_server; }

    // Called by a wipe of the local entries and reminders before its first delete is sent: a sync
    // that started before then takes nothing of its reply into the database and leaves the last
    // sync time alone, so the wiped rows and a sync time that would skip them never come back.
    // The sync's own transaction checks the mark on the database thread, where the wipe's deletes
    // queue behind it.
    void discardSyncsInFlight() { m_wipes->fetch_add(1); }

private:
    // Runs one statement; false when it failed.
    QCoro::Task<bool> tryStatement(QString sql);
    // Runs one select; false when it failed.
    QCoro::Task<bool> probe(QString sql);

    QCoro::Task<QString> chooseSyncTime();
    QCoro::Task<bool> exchange(qint64 userId);
    QCoro::Task<> tidyEntriesAfterSync();

    CQuery& m_cQ;
    ServerAccess m_server;
    // How many wipes have begun; read on the database thread too.
    std::shared_ptr<std::atomic<quint64>> m_wipes = std::make_shared<std::atomic<quint64>>(0);
    int m_syncsInFlight = 0;
};
