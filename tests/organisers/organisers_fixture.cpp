/*
 * Supplies the shared ground for the organiser tests: a fixed clock time, rows written straight
 * into the tables, rows read back as one text, and scripted sync replies. The constructor builds
 * the service graph on the fake server and creates the tables, so rows can be inserted from the
 * first line of a test. DatabaseGate holds the database thread still, which lets a test act while
 * a load is waiting.
 */
#include "organisers_fixture.h"

#include "platform/preferences_store.h"
#include "store/sqlite_connection.h"

#include <QSemaphore>
#include <nlohmann/json.hpp>

namespace {

QDateTime berlinNoon() {
    return QDateTime(QDate(2025, 3, 10), QTime(12, 0), QTimeZone("Europe/Berlin"));
}

// Runs one statement per parameter list in a single transaction on the database thread.
void insertAll(DatabaseFixture& database, const QString& sql, QList<QList<SqlValue>> rows) {
    // Waits until the rows are committed. The statement text and rows are captured by value
    // because the lambda runs on the database thread.
    testsupport::runTask(database.database().run([sql, rows](SqliteConnection& connection) {
        Transaction transaction(connection);
        // Prepared once and reset after each row, since a stepped statement must be reset before
        // it takes new values.
        Statement statement(connection, sql);
        for (const QList<SqlValue>& row : rows) {
            statement.bindAll(row);
            statement.step();
            statement.reset();
        }
        transaction.commit();
    }));
}

// Keeps a missing text apart from an empty one: nullopt is stored as NULL, "" as an empty text.
SqlValue textOrNull(const std::optional<QString>& text) {
    return text ? SqlValue(*text) : SqlValue();
}

} // namespace

// Shared by the gate and the waiting database job, so the semaphore lives until both have let go
// of it, whichever ends last.
struct DatabaseGate::State {
    QSemaphore open;
    bool released = false;
};

// Queues a job that blocks on the semaphore, so database work requested later waits behind it. The
// job's task is not awaited, because it cannot end before release().
DatabaseGate::DatabaseGate(AppDatabase& database)
    : m_state(std::make_shared<State>()) {
    (void)database.run([state = m_state](SqliteConnection&) { state->open.acquire(); });
}

// Frees the database thread even when a test leaves early through a failed assertion.
DatabaseGate::~DatabaseGate() {
    release();
}

// May be called twice, as when a test releases and the destructor follows; only the first call
// opens the semaphore.
void DatabaseGate::release() {
    if (m_state->released)
        return;
    m_state->released = true;
    m_state->open.release();
}

// The graph takes the server's address and the preferences, so both must be declared before it in
// the class.
OrganisersTest::OrganisersTest()
    : graph({berlinNoon(), "Europe/Berlin", server.baseUrl(), preferences, nullptr, nullptr}) {
    graph.createStartupSchema();
}

// Runs after the members of the derived test class are destroyed but before those of this class.
OrganisersTest::~OrganisersTest() {
    // Background work still in flight finishes against the services that are still here.
    testsupport::processEventsFor(std::chrono::milliseconds(20));
}

// Rows start clean and with an old fixed time, so a later change to the dirty flag or the time
// shows up.
void OrganisersTest::insertNotebooks(const QList<NotebookRow>& rows) {
    QList<QList<SqlValue>> values;
    for (const NotebookRow& row : rows)
        values.append({row.id, row.name, textOrNull(row.payload), qint64(row.sortOrder),
                       qint64(row.deleted)});
    insertAll(database,
              "INSERT INTO VIRTUAL_NOTEBOOKS (NOTEBOOK_ID, NAME, QUERY_PAYLOAD, ICON, SORT_ORDER, "
              "UPDATEDAT, ISDIRTY, ISDELETED) VALUES (?, ?, ?, '', ?, '2025-01-01T08:00:00', 0, ?)",
              values);
}

// Only the title may be NULL; the other values are written as given.
void OrganisersTest::insertLinks(const QList<LinkRow>& rows) {
    QList<QList<SqlValue>> values;
    for (const LinkRow& row : rows)
        values.append({row.id, textOrNull(row.title), row.url, qint64(row.deleted)});
    insertAll(database,
              "INSERT INTO USER_URLS (URL_ID, TITLE, URL, UPDATEDAT, ISDIRTY, ISDELETED) "
              "VALUES (?, ?, ?, '2025-01-01T08:00:00', 0, ?)",
              values);
}

namespace {

// In SQL, joining with a NULL makes the whole result NULL, so each column is wrapped. NAME and
// ICON give IFNULL(NAME, '<null>') || '|' || IFNULL(ICON, '<null>').
QString joinedColumns(const QStringList& columns) {
    QStringList parts;
    for (const QString& name : columns)
        parts.append(QStringLiteral("IFNULL(%1, '<null>')").arg(name));
    return parts.join(QStringLiteral(" || '|' || "));
}

} // namespace

// The table, column names and id are put into the SQL as they stand, so an id must not contain a
// single quote. A row that does not exist reads as "<no row>", distinct from a NULL column.
QString OrganisersTest::storedRow(const QString& table, const QString& idColumn, const QString& id,
                                  const QStringList& columns) const {
    return database
        .column(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = '%4'")
                    .arg(joinedColumns(columns), table, idColumn, id))
        .value(0, QStringLiteral("<no row>"));
}

// Goes by the highest rowid, so a test can read a row whose generated id it does not know.
QString OrganisersTest::newestRow(const QString& table, const QStringList& columns) const {
    return database
        .column(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid DESC LIMIT 1")
                    .arg(joinedColumns(columns), table))
        .value(0, QStringLiteral("<no row>"));
}

void OrganisersTest::logIn() {
    preferences->setInt(prefkeys::kCurrentUserId, 7);
}

// Queues one reply, so it must be called before the sync it is meant for. The result is JSON text
// inside the outer object's "d" string: an empty list gives
// {"d":"{\"status\":\"SUCCESS\",\"serverNotebooks\":[]}"}. It also logs in.
void OrganisersTest::expectSuccessfulSync(const QString& serverNotebooksJson) {
    logIn();
    nlohmann::ordered_json result = {{"status", "SUCCESS"}};
    result["serverNotebooks"] = nlohmann::ordered_json::parse(serverNotebooksJson.toStdString());
    const nlohmann::ordered_json outer = {{"d", result.dump()}};
    server.enqueueJson(QByteArray::fromStdString(outer.dump()));
}

// Counts from the start of the test and ignores requests to other paths.
int OrganisersTest::syncRequests() const {
    int count = 0;
    for (const RecordedRequest& request : server.requests())
        count += request.path == "/MobileSync.aspx/SYNCDATABASE" ? 1 : 0;
    return count;
}
