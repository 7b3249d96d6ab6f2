/*
 * Supplies the crash-safety test with its operations and with the checks on the database they
 * leave behind. prepare builds a known starting state, run performs one operation on that folder
 * through the program's real services, and checkLeftover reads the file afterwards and accepts
 * just the states that lie before or after a whole step. The operations share nothing but the
 * folder, with its database and preferences file, so each call can come from a different process.
 * Network, notifications and questions to the user are replaced by test doubles, and the sync
 * reply is built here.
 */
#include "crashsafety/crash_operations.h"

#include "platform/clock.h"
#include "platform/documents_folder.h"
#include "platform/http_client.h"
#include "platform/preferences_store.h"
#include "reminders/notification_service.h"
#include "reminders/prompt_saver.h"
#include "reminders/recurrence_engine.h"
#include "reminders/reminder_record.h"
#include "store/app_database.h"
#include "store/c_query.h"
#include "support/daily_reminder.h"
#include "support/notifier_doubles.h"
#include "support/platform_doubles.h"
#include "support/run_task.h"
#include "support/scripted_asker.h"
#include "sync/journal_service.h"
#include "sync/sync_wire.h"
#include "sync/wire_json.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <sqlite3.h>

#include <functional>
#include <stdexcept>

namespace crashops {
namespace {

// largeSyncReply builds this many rows and checkSync expects exactly these counts, so both follow
// a change here. The large number of entries spreads the reply over many database pages.
constexpr int kServerEntries = 2000;
constexpr int kServerOthers = 40;
// Server ids count up from here, 5000000 to 5001999 for entries. checkSync tells server rows from
// local ones by that range, so ids given to local entries must lie outside it.
constexpr qint64 kFirstServerId = 5'000'000;
// Fixed ids let the checks tell the prepared row from one the run adds: whatever has another
// ENTRYID is new.
const QString kSavedEntryId = QStringLiteral("1000");
const QString kTaskId = QStringLiteral("2000");
// operations() repeats this text as a literal, so the two must stay equal.
const QString kReminderEdit = QStringLiteral("reminder");

// Preferences in a JSON file beside the database, replaced whole (write, then rename) on every
// change, so a kill leaves either the old file or the new one.
class FilePreferences final : public PreferencesStore {
public:
    explicit FilePreferences(QString path)
        : m_path(std::move(path)) {
        // A missing file is the normal first start and leaves the values empty; text that is not a
        // JSON object does the same.
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly))
            m_values = QJsonDocument::fromJson(file.readAll()).object();
    }
    std::optional<qint64> getInt(const QString& key) const override {
        // Tells a key that was never set from a stored 0 or empty text, which the value call alone
        // could not.
        if (!m_values.contains(key))
            return std::nullopt;
        return m_values.value(key).toInteger();
    }
    std::optional<QString> getString(const QString& key) const override {
        if (!m_values.contains(key))
            return std::nullopt;
        return m_values.value(key).toString();
    }
    void setInt(const QString& key, qint64 value) override {
        m_values.insert(key, value);
        save();
    }
    void setString(const QString& key, const QString& value) override {
        m_values.insert(key, value);
        save();
    }
    void remove(const QString& key) override {
        m_values.remove(key);
        save();
    }

private:
    void save() {
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the preferences");
        // The result of write needs no check of its own, because commit returns false after a
        // failed write and then leaves the old file in place. These writes go through Qt and not
        // through SQLite's VFS, so they are not among the database calls a run can be killed at.
        file.write(QJsonDocument(m_values).toJson());
        if (!file.commit())
            throw std::runtime_error("cannot write the preferences");
    }

    QString m_path;
    QJsonObject m_values;
};

// Answers every request with the same accepted sync reply.
class CannedHttpClient final : public HttpClient {
public:
    // The body is made per request and not up front, so operations that post nothing do not pay
    // for building thousands of rows.
    explicit CannedHttpClient(std::function<QByteArray()> makeBody)
        : m_makeBody(std::move(makeBody)) {}
    QCoro::Task<HttpResponse> postJson(QUrl, QByteArray, HttpHeaders,
                                       std::optional<HttpTimeout>) override {
        HttpResponse response;
        response.status = 200;
        response.contentType = QByteArrayLiteral("application/json; charset=utf-8");
        response.body = m_makeBody();
        co_return response;
    }
    QCoro::Task<HttpResponse> get(QUrl) override { co_return HttpResponse{}; }

private:
    std::function<QByteArray()> m_makeBody;
};

// A first sync's reply: many entries and some rows of each other list, all new to the device.
QByteArray largeSyncReply() {
    // Calls makeRow with the id as text and the index. Each list starts again at kFirstServerId,
    // so an entry and a reminder can share id 5000000; they go to different tables, where this is
    // no clash.
    auto rows = [](int count, auto makeRow) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(makeRow(QString::number(kFirstServerId + i), i));
        return list;
    };
    nlohmann::ordered_json reply = nlohmann::ordered_json::object();
    reply["status"] = "SUCCESS";
    reply["serverChanges"] = rows(kServerEntries, [](const QString& id, int i) {
        KeyedRow row;
        row.set(QStringLiteral("ENTRYID"), id);
        // The content is itself Delta JSON: the doubled backslash leaves the two characters \n in
        // the text, which the document reader later turns into a line break.
        row.set(QStringLiteral("ENTRYCONTENT"),
                QStringLiteral("[{\"insert\":\"Server entry %1, a line long enough to fill pages "
                               "of the file as a real journal would\\n\"}]")
                    .arg(i));
        row.set(QStringLiteral("ENTRYDATE"), QStringLiteral("2025-03-01 09:00:00"));
        row.set(QStringLiteral("UPDATEDAT"), QStringLiteral("2025-03-01T09:00:00"));
        return syncwire::entryObject(row);
    });
    reply["serverReminders"] = rows(kServerOthers, [](const QString& id, int i) {
        KeyedRow row;
        row.set(QStringLiteral("REMINDERID"), id);
        row.set(QStringLiteral("TITLE"), QStringLiteral("Server reminder %1").arg(i));
        row.set(QStringLiteral("HOUR"), qint64(9));
        row.set(QStringLiteral("MINUTE"), qint64(0));
        row.set(QStringLiteral("RECURRENCE_RULE"), QStringLiteral("DAILY"));
        return syncwire::reminderObject(row);
    });
    reply["serverUrls"] = rows(kServerOthers, [](const QString& id, int i) {
        KeyedRow row;
        row.set(QStringLiteral("URL_ID"), id);
        row.set(QStringLiteral("TITLE"), QStringLiteral("Server link %1").arg(i));
        row.set(QStringLiteral("URL"), QStringLiteral("https://example.org/%1").arg(i));
        return syncwire::urlObject(row);
    });
    reply["serverNotebooks"] = rows(kServerOthers, [](const QString& id, int i) {
        KeyedRow row;
        row.set(QStringLiteral("NOTEBOOK_ID"), id);
        row.set(QStringLiteral("NAME"), QStringLiteral("Server notebook %1").arg(i));
        row.set(QStringLiteral("QUERY_PAYLOAD"), QStringLiteral("{}"));
        return syncwire::notebookObject(row);
    });
    return wirejson::wrapPayload("d", reply);
}

// The program's services over the file in one folder.
struct Services {
    explicit Services(const QString& folder)
        : documents(folder)
        , database(documents)
        , cQ(database)
        , preferences(std::make_shared<FilePreferences>(QDir(folder).filePath("preferences.json")))
        , clock(std::make_shared<SystemClock>())
        , notifications(notifier, tray, *clock) {
        ServerAccess access;
        access.preferences = preferences;
        access.http = std::make_shared<CannedHttpClient>(largeSyncReply);
        access.clock = clock;
        access.appInfo = std::make_shared<FixedAppInfo>(QStringLiteral("Crash test"));
        // CannedHttpClient ignores the address it is given, so nothing is sent there.
        access.serverBaseUrl = QStringLiteral("http://127.0.0.1:1");
        journal = std::make_unique<JournalService>(cQ, access);
    }

    void exec(const QString& sql) { testsupport::runTask(cQ.execSql(sql)); }
    reminders::PromptServices promptServices() {
        return reminders::PromptServices{cQ, notifications, *clock, asker};
    }

    // Members are built in this order and destroyed in reverse. database needs documents, cQ needs
    // database, and notifications takes notifier, tray and the clock, so each has to be declared
    // after what it uses. journal works on cQ and comes last, which makes it the first to go.
    FixedDocumentsFolder documents;
    AppDatabase database;
    CQuery cQ;
    std::shared_ptr<FilePreferences> preferences;
    std::shared_ptr<SystemClock> clock;
    RecordingNotifier notifier;
    RecordingTray tray;
    NotificationService notifications;
    ScriptedAsker asker;
    std::unique_ptr<JournalService> journal;
};

// The title is the one thing that differs between the prepared reminder and its edit, so
// checkReminder can tell them apart by it.
reminders::StoredPrompt reminderTitled(const QString& title) {
    return testsupport::dailyReminder(title, QStringLiteral("Water the plants"));
}

// Reads back the reminder that prepare saved. The same column list builds the SELECT and maps the
// row, which keeps names and values in step. Anything but one row means the folder was not
// prepared for this operation.
ReminderRecord theReminder(Services& services) {
    const QStringList columns = reminderRecordColumns();
    const QList<TextRow> rows = testsupport::runTask(services.cQ.arrayQuery(
        QStringLiteral("SELECT %1 FROM USER_REMINDERS").arg(columns.join(QStringLiteral(", ")))));
    if (rows.size() != 1)
        throw std::runtime_error("the prepared reminder is missing");
    return reminderFromColumns(columns, rows.first());
}

QStringList column(const QString& folder, const QString& sql) {
    return readColumn(QDir(folder).filePath(AppDatabase::kFileName), sql);
}

// Joins all rows into one string, so an unexpected second row makes the comparison fail: two new
// entries would read "new text|1,new text|1". No row at all gives an empty string.
QString one(const QString& folder, const QString& sql) {
    return column(folder, sql).join(QLatin1Char(','));
}

// A sync has to apply the server's rows and clear the dirty marks of the uploaded rows together.
// Two states pass: nothing applied with the three local rows still dirty, or all applied with the
// three marks cleared. An empty result means no complaint, as in the other checks.
QString checkSync(const QString& folder) {
    const QString fromServer = QStringLiteral("CAST(ENTRYID AS INTEGER) BETWEEN %1 AND %2")
                                   .arg(kFirstServerId)
                                   .arg(kFirstServerId + kServerEntries - 1);
    // Gives one string with four counts, "2000/40/40/40" after a full sync and "0/0/0/0" before
    // it; any mixture is a half-applied reply.
    const QString counts = one(
        folder, QStringLiteral("SELECT (SELECT COUNT(*) FROM JOURNAL_ENTRIES WHERE %1) || '/' || "
                               "(SELECT COUNT(*) FROM USER_REMINDERS) || '/' || (SELECT COUNT(*) "
                               "FROM USER_URLS) || '/' || (SELECT COUNT(*) FROM VIRTUAL_NOTEBOOKS)")
                    .arg(fromServer));
    // One digit for each local entry, so the three that prepare saved read "111" while dirty and
    // "000" once cleared.
    const QString dirty = one(folder, QStringLiteral("SELECT GROUP_CONCAT(ISDIRTY, '') FROM "
                                                     "JOURNAL_ENTRIES WHERE NOT (%1)")
                                          .arg(fromServer));
    const QString none = QStringLiteral("0/0/0/0");
    const QString all =
        QStringLiteral("%1/%2/%2/%2").arg(kServerEntries).arg(kServerOthers);
    const bool syncTimeStored =
        FilePreferences(QDir(folder).filePath("preferences.json")).getString(prefkeys::kLastSyncTime)
            .has_value();
    if (counts == none) {
        if (dirty != QStringLiteral("111"))
            return QStringLiteral("the reply is not applied, but the local rows lost their dirty "
                                  "marks: ") +
                   dirty;
        // The time is kept in the preferences file, which cannot change in one step with the
        // database. So one order is required: the reply first, then the time. An applied reply
        // without a stored time is therefore accepted further down.
        if (syncTimeStored)
            return QStringLiteral("the sync time is stored, but the reply is not applied");
        return QString();
    }
    if (counts != all)
        return QStringLiteral("half a reply is applied: ") + counts;
    if (dirty != QStringLiteral("000"))
        return QStringLiteral("the reply is applied, but the uploaded rows are still dirty: ") +
               dirty;
    return QString();
}

// The run makes two saves one after the other, a new entry and then the edit. A stop may leave
// neither, the first or both, but each row has to be whole and its dirty mark has to match its
// text.
QString checkSave(const QString& folder) {
    const QString added = one(folder, QStringLiteral("SELECT ENTRYCONTENT || '|' || ISDIRTY FROM "
                                                     "JOURNAL_ENTRIES WHERE ENTRYID <> '%1'")
                                          .arg(kSavedEntryId));
    if (!added.isEmpty() && added != QStringLiteral("new text|1"))
        return QStringLiteral("the new entry is not whole or not dirty: ") + added;
    const QString edited = one(folder, QStringLiteral("SELECT ENTRYCONTENT || '|' || ISDIRTY FROM "
                                                      "JOURNAL_ENTRIES WHERE ENTRYID = '%1'")
                                           .arg(kSavedEntryId));
    if (edited != QStringLiteral("before|0") && edited != QStringLiteral("after|1"))
        return QStringLiteral("the edited entry is neither before nor after: ") + edited;
    // The saves are separate steps, so their order has to hold in the file as well: a later save
    // that survives without the earlier one means a finished write was lost.
    if (added.isEmpty() && edited == QStringLiteral("after|1"))
        return QStringLiteral("the edit landed without the save before it");
    return QString();
}

// Hiding the task and adding its next occurrence count as one step. The task was due on 2025-03-01
// at 09:00 and repeats daily, so the only accepted successor is 2025-03-02 at 09:00, marked dirty.
// A hidden task without a successor would end the series, and a successor beside a visible task
// would double it.
QString checkComplete(const QString& folder) {
    const QString task = one(folder, QStringLiteral("SELECT ISHIDDEN || '|' || ISDIRTY FROM "
                                                    "JOURNAL_ENTRIES WHERE ENTRYID = '%1'")
                                         .arg(kTaskId));
    const QString next = one(folder, QStringLiteral("SELECT ENTRYDATE || '|' || ISDIRTY FROM "
                                                    "JOURNAL_ENTRIES WHERE ENTRYID <> '%1'")
                                         .arg(kTaskId));
    if (task == QStringLiteral("0|0") && next.isEmpty())
        return QString();
    if (task == QStringLiteral("1|1") && next == QStringLiteral("2025-03-02 09:00:00|1"))
        return QString();
    return QStringLiteral("the completion is half applied: task %1, next occurrence '%2'")
        .arg(task, next);
}

// IS_ACTIVE is 1 in both accepted states. An edit that stops while the reminder is switched off is
// reported whichever title it has by then.
QString checkReminder(const QString& folder) {
    const QString reminder = one(folder, QStringLiteral("SELECT TITLE || '|' || IS_ACTIVE || '|' "
                                                        "|| ISDIRTY FROM USER_REMINDERS"));
    if (reminder == QStringLiteral("before|1|0") || reminder == QStringLiteral("after|1|1"))
        return QString();
    return QStringLiteral("the reminder is neither before nor after, or left switched off: ") +
           reminder;
}

} // namespace

QStringList readColumn(const QString& databasePath, const QString& sql) {
    const QByteArray path = databasePath.toUtf8();
    sqlite3* db = nullptr;
    QStringList values;
    // Opened for writing although it just reads: after a kill, SQLite may first have to roll back
    // the unfinished transaction from its journal, which needs write access. Without the create
    // flag a missing file is not made, and the result is an empty list.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // A statement that cannot be prepared, for example because a table is missing, yields its
        // message as the value. It then matches no expected state, and the text shows up in the
        // check's report.
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) ==
            SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                values.append(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
        else
            values.append(QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db)));
        // Must come before the close, since sqlite3_close refuses while a statement is still open.
        // A null statement, as left by a failed prepare, is allowed.
        sqlite3_finalize(statement);
    }
    // SQLite usually hands out a handle even when opening fails, so the close stands outside the
    // condition.
    sqlite3_close(db);
    return values;
}

QStringList operations() {
    // Spelled out: the test reads this list while the constants above may not be built yet.
    return {QStringLiteral("sync"), QStringLiteral("save"), QStringLiteral("complete"),
            QStringLiteral("reminder")};
}

// Leaves the folder in the "before" state that the matching check expects, so a changed text, date
// or mark here has to be changed there too. The child program calls this before it installs the
// fault VFS, so no fault falls into the preparation.
void prepare(const QString& operation, const QString& folder) {
    Services services(folder);
    testsupport::runTask(services.cQ.genQuery()); // creates the schema
    if (operation == QLatin1String("sync")) {
        services.preferences->setInt(prefkeys::kCurrentUserId, 1);
        // Saved through the service and not by SQL, so the entries carry the dirty marks that the
        // sync is to upload and clear.
        for (int i = 1; i <= 3; ++i)
            if (!testsupport::runTask(services.journal->saveRichEntry(
                    QString(), QStringLiteral("local %1").arg(i), QString(), EntryType::Journal,
                    QStringLiteral("2025-03-01 09:00:00"))))
                throw std::runtime_error("cannot save a local entry");
    } else if (operation == QLatin1String("save")) {
        // The plain INSERT below needs the table and its columns to be there already. The row is
        // written with ISDIRTY 0, so the edit shows as a change to 1.
        testsupport::runTask(services.journal->_verifySchemaExists());
        services.exec(QStringLiteral("INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, "
                                     "ENTRYDATE, ISDIRTY) VALUES ('%1', 'before', '2025-03-01 "
                                     "09:00:00', 0)")
                          .arg(kSavedEntryId));
    } else if (operation == QLatin1String("complete")) {
        testsupport::runTask(services.journal->_verifySchemaExists());
        services.exec(QStringLiteral("INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, "
                                     "ENTRYDATE, ENTRY_TYPE, RECURRENCE_RULE, ISDIRTY) VALUES "
                                     "('%1', 'Water the plants', '2025-03-01 09:00:00', 1, "
                                     "'DAILY', 0)")
                          .arg(kTaskId));
    } else if (operation == kReminderEdit) {
        if (!testsupport::runTask(reminders::savePrompt(
                services.promptServices(), reminderTitled(QStringLiteral("before")), std::nullopt)))
            throw std::runtime_error("cannot save the reminder");
        // Sets the mark to the "before" value, "before|1|0" in checkReminder, so a 1 found later
        // can come only from the edit.
        services.exec(QStringLiteral("UPDATE USER_REMINDERS SET ISDIRTY = 0"));
    } else {
        throw std::invalid_argument("no such operation");
    }
}

// Performs the operation on fresh services, so everything it knows comes from the folder. A
// failure that an operation reports is thrown, and the child program turns it into its "failed:"
// line and exit code 1.
void run(const QString& operation, const QString& folder) {
    Services services(folder);
    if (operation == QLatin1String("sync")) {
        if (!testsupport::runTask(services.journal->syncWithServer()))
            throw std::runtime_error("the sync failed");
    } else if (operation == QLatin1String("save")) {
        // An empty id makes a new entry, while kSavedEntryId edits the prepared one. The || stops
        // at a first save that fails, so the edit is not tried without it; checkSave relies on
        // this order.
        if (!testsupport::runTask(services.journal->saveRichEntry(
                QString(), QStringLiteral("new text"), QString(), EntryType::Journal,
                QStringLiteral("2025-03-02 09:00:00"))) ||
            !testsupport::runTask(services.journal->saveRichEntry(
                QString(), QStringLiteral("after"), kSavedEntryId, EntryType::Journal,
                QStringLiteral("2025-03-01 09:00:00"))))
            throw std::runtime_error("the save failed");
    } else if (operation == QLatin1String("complete")) {
        const QList<TextRow> rows = testsupport::runTask(services.cQ.arrayQuery(
            QStringLiteral("SELECT ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, RECURRENCE_RULE, "
                           "WEEKEND_BEHAVIOR FROM JOURNAL_ENTRIES WHERE ENTRYID = '%1'")
                .arg(kTaskId)));
        KeyedRow task;
        // Must list the columns in the order of the SELECT above, because the values are matched
        // by index.
        const char* columns[] = {"ENTRYCONTENT", "ENTRYDATE", "ENTRY_TYPE", "RECURRENCE_RULE",
                                 "WEEKEND_BEHAVIOR"};
        // value() gives an empty default when the row or the column is absent, so an unprepared
        // folder leads to empty fields and not to an access out of range.
        for (int i = 0; i < 5; ++i)
            task.set(QLatin1String(columns[i]), rows.value(0).value(i));
        testsupport::runTask(RecurrenceEngine::completeAndHide(
            kTaskId, task,
            RecurrenceServices{services.cQ, services.notifications, *services.clock}));
    } else if (operation == kReminderEdit) {
        // Passing the stored record makes this an edit; prepare passes nullopt to create the
        // reminder.
        if (!testsupport::runTask(reminders::savePrompt(services.promptServices(),
                                                        reminderTitled(QStringLiteral("after")),
                                                        theReminder(services))))
            throw std::runtime_error("the reminder save failed");
    } else {
        throw std::invalid_argument("no such operation");
    }
}

QString checkLeftover(const QString& operation, const QString& folder) {
    // Comes first because the other checks trust what they read from the tables, which means
    // little if the file itself is damaged. SQLite answers a sound file with the single row "ok".
    const QStringList integrity = column(folder, QStringLiteral("PRAGMA integrity_check"));
    if (integrity != QStringList{QStringLiteral("ok")})
        return QStringLiteral("integrity check: ") + integrity.join(QLatin1Char(' '));
    if (operation == QLatin1String("sync"))
        return checkSync(folder);
    if (operation == QLatin1String("save"))
        return checkSave(folder);
    if (operation == QLatin1String("complete"))
        return checkComplete(folder);
    return checkReminder(folder);
}

// Tells whether the operation reached its end state, where checkLeftover merely accepts both
// sides. One sign is enough for each: all 40 reminders for a sync, the second of the two saves,
// the hidden mark of the task, or the new title. Half-done states are left to checkLeftover.
bool applied(const QString& operation, const QString& folder) {
    if (operation == QLatin1String("sync"))
        return one(folder, QStringLiteral("SELECT COUNT(*) FROM USER_REMINDERS")) ==
               QString::number(kServerOthers);
    if (operation == QLatin1String("save"))
        return one(folder, QStringLiteral("SELECT ENTRYCONTENT FROM JOURNAL_ENTRIES WHERE "
                                          "ENTRYID = '%1'")
                               .arg(kSavedEntryId)) == QStringLiteral("after");
    if (operation == QLatin1String("complete"))
        return one(folder, QStringLiteral("SELECT ISHIDDEN FROM JOURNAL_ENTRIES WHERE ENTRYID = "
                                          "'%1'")
                               .arg(kTaskId)) == QStringLiteral("1");
    return one(folder, QStringLiteral("SELECT TITLE FROM USER_REMINDERS")) ==
           QStringLiteral("after");
}

} // namespace crashops
