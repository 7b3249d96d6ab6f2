#include "sync/journal_service.h"

#include "platform/app_info.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/http_client.h"
#include "platform/preferences_store.h"
#include "store/app_database.h"
#include "store/c_query.h"
#include "store/encodings.h"
#include "store/schema_repair.h"
#include "sync/session_token.h"
#include "sync/sync_apply.h"
#include "sync/sync_reply.h"
#include "sync/sync_wire.h"
#include "sync/wire_json.h"

#include <QRegularExpression>

#include <optional>

JournalService::JournalService(CQuery& cQ, ServerAccess server)
    : m_cQ(cQ)
    , m_server(std::move(server)) {}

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
    // The search structures, made again if something removed them.
    try {
        co_await m_cQ.database().ensureSearchIndex();
    } catch (const std::exception&) {
        // Like every step above: the save goes on.
    }
}

QString JournalService::_generateUUID() const {
    return encodings::newRowId(*m_server.clock);
}

QCoro::Task<bool> JournalService::saveRichEntry(QString assignedTo, QString content,
                                                QString entryId, EntryType entryType,
                                                QString entryDate) {
    try {
        const QString modified = encodings::localTimestampT(m_server.clock->now());
        co_await _verifySchemaExists();
        const QString type = QString::number(storedEntryType(entryType));
        if (!entryId.isEmpty() && entryId != QLatin1String("0")) {
            const QString sql = QStringLiteral(
                "UPDATE JOURNAL_ENTRIES SET ENTRYCONTENT = ?, ENTRYDATE = ?, UPDATEDAT = ?, "
                "ENTRY_TYPE = ?, ISDIRTY = 1, ASSIGNED_TO = ?, PARENT_ENTRY_ID = '' WHERE "
                "ENTRYID = ?");
            QList<SqlValue> params{content, entryDate, modified, type, assignedTo, entryId};
            co_await m_cQ.execSql(sql, params);
        } else {
            const QString sql = QStringLiteral(
                "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, ISHIDDEN, "
                "UPDATEDAT, ENTRY_TYPE, ISDIRTY, ASSIGNED_TO, PARENT_ENTRY_ID) VALUES (?, ?, ?, 0, "
                "?, ?, 1, ?, '')");
            QList<SqlValue> params{_generateUUID(), content, entryDate, modified, type, assignedTo};
            co_await m_cQ.execSql(sql, params);
        }
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<> JournalService::hideEntry(QString entryId) {
    const QString modified = encodings::localTimestampT(m_server.clock->now());
    const QString sql = QStringLiteral(
        "UPDATE JOURNAL_ENTRIES SET ISHIDDEN = 1, UPDATEDAT = ?, ISDIRTY = 1 WHERE ENTRYID = ?");
    QList<SqlValue> params{modified, entryId.trimmed()};
    co_await m_cQ.execSql(sql, params);
}

QString JournalService::_getDeviceId() {
    if (const std::optional<QString> cached =
            m_server.preferences->getString(prefkeys::kCachedDeviceId))
        return *cached;
    static const QRegularExpression notAllowed(QStringLiteral("[^A-Za-z0-9_]"));
    QString deviceId = QStringLiteral("Windows_") + m_server.appInfo->deviceName();
    deviceId.remove(notAllowed);
    m_server.preferences->setString(prefkeys::kCachedDeviceId, deviceId);
    return deviceId;
}

QCoro::Task<bool> JournalService::syncWithServer() {
    struct InFlight {
        int& count;
        explicit InFlight(int& c) : count(c) { ++count; }
        ~InFlight() { --count; }
    } inFlight(m_syncsInFlight);
    qint64 userId = 0;
    try {
        if (m_server.preferences)
            userId = m_server.preferences->getInt(prefkeys::kCurrentUserId).value_or(0);
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("🚨 Sync engine crashed locally: ") +
                           QString::fromUtf8(error.what()));
        co_return false;
    }
    if (userId == 0) {
        console::printLine(QStringLiteral("Sync aborted: No active user ID found in memory."));
        co_return false;
    }
    try {
        co_return co_await exchange(userId);
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("🚨 Sync engine crashed locally: ") +
                           QString::fromUtf8(error.what()));
        co_return false;
    }
}

QCoro::Task<QString> JournalService::chooseSyncTime() {
    const QString stored = m_server.preferences->getString(prefkeys::kLastSyncTime)
                               .value_or(syncwire::kBeginningOfTime);
    try {
        // Whether any entry is stored, hidden and deleted ones included. Counting them all would
        // read a whole index of a long journal (most of a second from a cold disk at a million
        // entries) to learn the same.
        auto finding =
            m_cQ.existsQuery(QStringLiteral("SELECT 1 FROM JOURNAL_ENTRIES LIMIT 1"), {});
        if (!co_await finding) {
            console::printLine(
                QStringLiteral("Local DB is empty! Forcing a full sync from 1900..."));
            co_return syncwire::kBeginningOfTime;
        }
    } catch (const std::exception&) {
        co_return syncwire::kBeginningOfTime;
    }
    co_return stored;
}

QCoro::Task<bool> JournalService::exchange(qint64 userId) {
    const quint64 wipesAtStart = m_wipes->load();
    const QString syncTime = co_await chooseSyncTime();

    syncapply::UploadedRows uploaded;
    uploaded.entries = co_await m_cQ.mapQuery(syncwire::kDirtyEntriesSql);
    uploaded.reminders = co_await m_cQ.mapQuery(syncwire::kDirtyRemindersSql);
    uploaded.urls = co_await m_cQ.mapQuery(syncwire::kDirtyUrlsSql);
    uploaded.notebooks = co_await m_cQ.mapQuery(syncwire::kDirtyNotebooksSql);

    auto list = [](const QList<KeyedRow>& rows,
                   nlohmann::ordered_json (*convert)(const KeyedRow&)) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const KeyedRow& row : rows)
            array.push_back(convert(row));
        return array;
    };
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["UserID"] = userId;
    payload["LastSyncTime"] = syncTime.toStdString();
    payload["DeviceId"] = _getDeviceId().toStdString();
    payload["ClientChanges"] = list(uploaded.entries, syncwire::entryObject);
    payload["ClientReminders"] = list(uploaded.reminders, syncwire::reminderObject);
    payload["ClientUrls"] = list(uploaded.urls, syncwire::urlObject);
    payload["ClientNotebooks"] = list(uploaded.notebooks, syncwire::notebookObject);

    const QString operation = QStringLiteral("SYNCDATABASE");
    const QByteArray body = wirejson::wrapPayload("syncPayloadJson", payload);
    // With "Authorization: Bearer <token>" when the login brought a session token.
    const HttpResponse response = co_await session::postJsonWithSession(m_server, operation, body);

    if (response.status != 200) {
        QString bodyText;
        try {
            bodyText = response.text();
        } catch (const ReplyDecodingError&) {
            // Only for the diagnostic line: show what can be shown of a body that does not decode.
            bodyText = QString::fromUtf8(response.body);
        }
        console::printLine(QStringLiteral("🚨 HTTP FATAL ERROR: ") +
                           QString::number(response.status) + QStringLiteral(" - ") + bodyText);
        co_return false;
    }

    syncwire::SyncReply reply = syncwire::SyncReply::read(response.text());
    if (!reply.accepted()) {
        console::printLine(QStringLiteral("🚨 SERVER SYNC REJECTED: ") + reply.message());
        co_return false;
    }

    // The moment the upload was accepted; stored only once everything of the reply has landed,
    // so that an apply that fails can never make the next sync skip rows of the server.
    const QString acceptedAt = encodings::utcTimestampT(m_server.clock->now());
    syncwire::ServerChanges changes = reply.takeChanges();

    auto applied = m_cQ.database().run(
        [uploaded = std::move(uploaded), changes = std::move(changes), wipes = m_wipes,
         wipesAtStart](SqliteConnection& c) -> std::optional<int> {
            if (wipes->load() != wipesAtStart)
                return std::nullopt;
            return syncapply::applyAcceptedSync(c, uploaded, changes);
        });
    // A wipe may also begin while the rows are written: its deletes then run after them, and the
    // sync time must not be set over the wipe's.
    const std::optional<int> heldBack = co_await applied;
    if (!heldBack || m_wipes->load() != wipesAtStart) {
        console::printLine(
            QStringLiteral("Sync discarded: the local data was wiped while it ran."));
        co_return false;
    }

    // A server row held back behind a local change was offered but not taken in. Moving the sync
    // time on would tell the server this device holds it, and the local change would then go up
    // as if made over it, replacing it without a conflict copy. Keeping the old time makes the
    // server offer it again and judge the upload against what this device really holds.
    if (*heldBack == 0)
        m_server.preferences->setString(prefkeys::kLastSyncTime, acceptedAt);
    else
        console::printLine(QStringLiteral("Sync time kept: %1 server rows wait behind local "
                                          "changes.")
                               .arg(*heldBack));
    co_await tidyEntriesAfterSync();
    co_return true;
}

QCoro::Task<> JournalService::tidyEntriesAfterSync() {
    try {
        // Case-sensitive "T" (LIKE would also match a "t"), and a date strftime cannot read is
        // left as it is rather than turned into NULL.
        const QString storedDates = QStringLiteral(
            "UPDATE JOURNAL_ENTRIES SET ENTRYDATE = strftime('%Y-%m-%d %H:%M:%S', ENTRYDATE) "
            "WHERE instr(ENTRYDATE, 'T') > 0 AND strftime('%Y-%m-%d %H:%M:%S', ENTRYDATE) IS NOT "
            "NULL");
        co_await m_cQ.execSql(storedDates);
        const QString tasksFromTags = QStringLiteral("UPDATE JOURNAL_ENTRIES SET ENTRY_TYPE = 1 "
                                                     "WHERE ENTRY_TYPE = 0 AND ENTRYCONTENT LIKE "
                                                     "'%#to-do%'");
        co_await m_cQ.execSql(tasksFromTags);
    } catch (const std::exception&) {
        console::printLine(QStringLiteral("🚨 something happened"));
    }
}
