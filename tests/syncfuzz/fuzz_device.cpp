/*
 * Drives one simulated client by calling the program's own services and reading the results back
 * from its database. The constructor puts a steered HTTP client under the service graph and builds
 * server access and the journal on top of it, so syncs go through that client. Most operations are
 * coroutines that can be suspended at each database or network step; they take their arguments by
 * value, since a reference could outlive what the caller passed. Services that do not return a new
 * id are followed by a lookup, by comparing id sets for entries and by title for reminders.
 */
#include "syncfuzz/fuzz_device.h"

#include "organisers/notebook_query.h"
#include "organisers/notebook_rows.h"
#include "organisers/quick_link_rows.h"
#include "reminders/prompt_saver.h"
#include "reminders/recurrence_engine.h"
#include "reminders/reminder_record.h"
#include "store/c_query.h"
#include "store/encodings.h"
#include "support/account_steps.h"
#include "support/daily_reminder.h"
#include "support/memory_preferences.h"
#include "support/run_task.h"
#include "sync/memory_session_token_store.h"

namespace syncfuzz {
namespace {

testsupport::ServiceGraphSetup setupFor(int index, const QString& serverBaseUrl,
                                        const QDateTime& start,
                                        std::shared_ptr<MemoryPreferences> preferences) {
    // The clock starts at the given time and the session token stays in memory. The preferences
    // come from the caller, so the device and its graph share one object.
    testsupport::ServiceGraphSetup setup;
    setup.now = start;
    setup.serverBaseUrl = serverBaseUrl;
    setup.preferences = std::move(preferences);
    setup.sessionTokens = std::make_shared<MemorySessionTokenStore>();
    setup.appInfo = std::make_shared<FixedAppInfo>(QStringLiteral("Device%1").arg(index));
    return setup;
}

} // namespace

// m_preferences is declared before m_graph because the graph's setup receives it during
// initialisation.
FuzzDevice::FuzzDevice(int index, const QString& serverBaseUrl, const QDateTime& start)
    : m_index(index)
    , m_preferences(std::make_shared<MemoryPreferences>())
    , m_graph(setupFor(index, serverBaseUrl, start, m_preferences))
    , m_http(std::make_shared<SteeredHttpClient>()) {
    // The order matters: the steered client replaces the graph's own before ServerAccess is
    // derived from the platform, and the journal is then rebuilt on that access. A journal made
    // earlier would not have been given the steered client.
    m_graph.platform.http = m_http;
    m_access = ServerAccess::over(m_graph.platform);
    m_graph.journal = std::make_unique<JournalService>(m_graph.database.query(), m_access);
    m_graph.createStartupSchema();
}

FuzzDevice::~FuzzDevice() = default;

QString FuzzDevice::registerAs(const QString& user, const QString& password) {
    return testsupport::registerAccount(m_access, user, password);
}

QString FuzzDevice::logIn(const QString& user, const QString& password) {
    return testsupport::logIn(m_access, user, password);
}

QCoro::Task<bool> FuzzDevice::sync() {
    auto syncing = m_graph.journal->syncWithServer();
    co_return co_await syncing;
}

QCoro::Task<QSet<QString>> FuzzDevice::entryIds() {
    auto reading = m_graph.database.query().arrayQuery(
        QStringLiteral("SELECT ENTRYID FROM JOURNAL_ENTRIES"));
    const QList<TextRow> rows = co_await reading;
    QSet<QString> ids;
    for (const TextRow& row : rows)
        ids.insert(row.value(0));
    co_return ids;
}

// Finds a new entry by set difference: {1, 2} before and {1, 2, 3} after gives "3". No added id,
// or more than one, gives an empty string, because the new entry could not be told apart.
QCoro::Task<QString> FuzzDevice::newEntryIdSince(QSet<QString> before) {
    auto reading = entryIds();
    const QSet<QString> after = co_await reading;
    const QSet<QString> added = after - before;
    co_return added.size() == 1 ? *added.begin() : QString();
}

QCoro::Task<QString> FuzzDevice::createEntry(QString content, bool repeatingTask) {
    auto listing = entryIds();
    // Must be read before the save, or the new id would already be in the set and never count as
    // added.
    const QSet<QString> before = co_await listing;
    auto saving = m_graph.journal->saveRichEntry(
        QString(), content, QString(), repeatingTask ? EntryType::Task : EntryType::Journal,
        QStringLiteral("2025-03-01 09:00:00"));
    if (!co_await saving)
        co_return QString();
    auto finding = newEntryIdSince(before);
    const QString id = co_await finding;
    // The rule goes into a row that already exists, so it needs the id found above. Only
    // RECURRENCE_RULE is written; the dirty flag stays as the save left it.
    if (repeatingTask && !id.isEmpty()) {
        const QString rule = QStringLiteral(
            "UPDATE JOURNAL_ENTRIES SET RECURRENCE_RULE = 'DAILY' WHERE ENTRYID = ?");
        const QList<SqlValue> ruleParams{id};
        auto marking = m_graph.database.query().execSql(rule, ruleParams);
        co_await marking;
    }
    co_return id;
}

// Type and date are read from the row and handed back to the save, so an edit changes only the
// content. A missing row returns false, just like a failed save.
QCoro::Task<bool> FuzzDevice::editEntry(QString id, QString content) {
    const QString typeSql =
        QStringLiteral("SELECT ENTRY_TYPE, ENTRYDATE FROM JOURNAL_ENTRIES WHERE ENTRYID = ?");
    QStringList params{id};
    auto reading = m_graph.database.query().arrayQuery(typeSql, params);
    const QList<TextRow> rows = co_await reading;
    if (rows.isEmpty())
        co_return false;
    // ENTRY_TYPE arrives as text: "1" is a task and any other value is treated as a journal entry.
    const EntryType type = rows.first().value(0) == QLatin1String("1") ? EntryType::Task
                                                                          : EntryType::Journal;
    auto saving =
        m_graph.journal->saveRichEntry(QString(), content, id, type, rows.first().value(1));
    co_return co_await saving;
}

QCoro::Task<> FuzzDevice::hideEntry(QString id) {
    auto hiding = m_graph.journal->hideEntry(id);
    co_await hiding;
}

QCoro::Task<QString> FuzzDevice::completeRepeatingTask(QString id) {
    CQuery& cQ = m_graph.database.query();
    const QString readSql =
        QStringLiteral("SELECT ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, RECURRENCE_RULE, "
                       "WEEKEND_BEHAVIOR FROM JOURNAL_ENTRIES WHERE ENTRYID = ?");
    QStringList params{id};
    auto reading = cQ.arrayQuery(readSql, params);
    const QList<TextRow> rows = co_await reading;
    if (rows.isEmpty())
        co_return QString();
    KeyedRow task;
    // These names must stay in the order of the SELECT above, because values are matched to them
    // by position.
    const char* columns[] = {"ENTRYCONTENT", "ENTRYDATE", "ENTRY_TYPE", "RECURRENCE_RULE",
                             "WEEKEND_BEHAVIOR"};
    for (int i = 0; i < 5; ++i)
        task.set(QLatin1String(columns[i]), rows.first().value(i));
    auto listing = entryIds();
    // Completing hides the old row but does not remove it from the table, so the next occurrence
    // is the only id expected to be added.
    const QSet<QString> before = co_await listing;
    auto completing = RecurrenceEngine::completeAndHide(
        id, task, RecurrenceServices{cQ, *m_graph.notifications, *m_graph.clock});
    co_await completing;
    auto finding = newEntryIdSince(before);
    co_return co_await finding;
}

// Not a coroutine: runTask finishes the update before returning, so the references stay valid
// throughout.
void FuzzDevice::setPinned(const QString& id, bool pinned) {
    const QList<SqlValue> params{qint64(pinned ? 1 : 0), id};
    testsupport::runTask(m_graph.database.query().execSql(
        QStringLiteral("UPDATE JOURNAL_ENTRIES SET IS_PINNED = ? WHERE ENTRYID = ?"), params));
}

// With an empty id `existing` stays unset and a new reminder is saved. An id that matches no row
// returns empty without saving anything.
QCoro::Task<QString> FuzzDevice::saveReminder(QString id, QString title) {
    CQuery& cQ = m_graph.database.query();
    std::optional<ReminderRecord> existing;
    if (!id.isEmpty()) {
        // One column list builds the SELECT and also decodes the row, so the positions cannot
        // drift apart.
        const QStringList columns = reminderRecordColumns();
        const QString sql = QStringLiteral("SELECT %1 FROM USER_REMINDERS WHERE REMINDERID = ?")
                                .arg(columns.join(QStringLiteral(", ")));
        QStringList params{id};
        auto reading = cQ.arrayQuery(sql, params);
        const QList<TextRow> rows = co_await reading;
        if (rows.isEmpty())
            co_return QString();
        existing = reminderFromColumns(columns, rows.first());
    }
    const reminders::StoredPrompt row =
        testsupport::dailyReminder(title, QStringLiteral("Body of ") + title);
    auto saving = reminders::savePrompt(
        reminders::PromptServices{cQ, *m_graph.notifications, *m_graph.clock, m_asker}, row,
        existing);
    if (!co_await saving)
        co_return QString();
    // The saved reminder is looked up by title, so callers should give each one a title of its
    // own; with duplicates LIMIT 1 returns just one of them.
    const QString find =
        QStringLiteral("SELECT REMINDERID FROM USER_REMINDERS WHERE TITLE = ? LIMIT 1");
    QStringList params{title};
    auto finding = cQ.arrayQuery(find, params);
    const QList<TextRow> rows = co_await finding;
    co_return rows.isEmpty() ? QString() : rows.first().value(0);
}

// The address ends in the id, so links with different ids point to different addresses. The
// timestamp comes from the device's own clock, which advanceClock moves.
QCoro::Task<> FuzzDevice::addLink(QString id, QString title) {
    auto adding = quicklinkrows::insert(
        m_graph.database.query(),
        QuickLink{id, title, QStringLiteral("https://example.org/") + id},
        encodings::localTimestampT(m_graph.clock->now()));
    co_await adding;
}

QCoro::Task<> FuzzDevice::deleteLink(QString id) {
    auto deleting = quicklinkrows::softDelete(m_graph.database.query(), id,
                                              encodings::localTimestampT(m_graph.clock->now()));
    co_await deleting;
}

QCoro::Task<> FuzzDevice::addNotebook(QString id, QString name) {
    // The notebook's stored query searches for its own name, so the payload differs between
    // notebooks as well as the name.
    NotebookQuery query;
    query.searchText = name;
    notebookrows::NewNotebook notebook{id, name, query.toPayloadText(),
                                       encodings::localTimestampT(m_graph.clock->now())};
    auto adding = notebookrows::insert(m_graph.database.query(), notebook);
    co_await adding;
}

QCoro::Task<> FuzzDevice::deleteNotebook(QString id) {
    auto deleting = notebookrows::softDelete(m_graph.database.query(), id,
                                             encodings::localTimestampT(m_graph.clock->now()));
    co_await deleting;
}

void FuzzDevice::advanceClock(qint64 milliseconds) {
    m_graph.clock->advance(milliseconds);
}

QString FuzzDevice::newRowId() const {
    return encodings::newRowId(*m_graph.clock);
}

std::optional<QString> FuzzDevice::contentOf(const QString& entryId) const {
    // column() takes finished SQL without parameters, so single quotes are doubled: a'b becomes
    // a''b inside the literal.
    QString quoted = entryId;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QStringList found = m_graph.database.column(
        QStringLiteral("SELECT ENTRYCONTENT FROM JOURNAL_ENTRIES WHERE ENTRYID = '%1'").arg(quoted));
    // nullopt means there is no such entry; an entry with empty content gives an empty string
    // instead.
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

} // namespace syncfuzz
