/*
 * Builds the home controller over the test services, takes it down again, and lets tests write
 * rows and read them back. Rows go straight into the tables, past the controller, so its list
 * shows them only once a load has run. Reading back goes either to the table or to the list in
 * memory, which lets a test tell what was stored from what is shown.
 */
#include "home_fixture.h"


#include <nlohmann/json.hpp>

HomeTest::HomeTest()
    : graph({berlin(2025, 3, 10, 12, 0), "Europe/Berlin", server.baseUrl(), preferences,
             sessionTokens, nullptr}) {
    graph.createStartupSchema();
    controller = std::make_unique<HomeController>(
        HomeServices{database.query(), database.database(), *journal, *notifications, *preferences,
                     clipboard, *clock, appInfo, kServerBase},
        interactions, interactions);
    // Both waits become zero, so tests need not sit through them.
    controller->setTimings({std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
    // The lambda uses this fixture. The connection ends with the controller, which the destructor
    // resets while the fixture's members still exist.
    QObject::connect(controller.get(), &HomeController::changed, [this] { ++changes; });
}

HomeTest::~HomeTest() {
    // Member order would destroy the controller first anyway, but then no events could be
    // processed between its end and that of the services.
    controller.reset();
    // Background work still in flight finishes against the services that are still here.
    testsupport::processEventsFor(std::chrono::milliseconds(20));
}

namespace {

// Runs one statement per parameter list in a single transaction on the database thread.
void insertAll(DatabaseFixture& database, const QString& sql, QList<QList<SqlValue>> rows) {
    testsupport::runTask(database.database().run([sql, rows](SqliteConnection& connection) {
        Transaction transaction(connection);
        Statement statement(connection, sql);
        for (const QList<SqlValue>& row : rows) {
            statement.bindAll(row);
            statement.step();
            // A stepped statement has to be reset before it can take the next row's values.
            statement.reset();
        }
        transaction.commit();
    }));
}

} // namespace

// The values must stay in the order of the column list below. UPDATEDAT and ISDIRTY get fixed
// values, so a later write to either can be seen, and absent sync flags are stored as NULL.
void HomeTest::insert(const QList<EntryRow>& rows) {
    QList<QList<SqlValue>> values;
    for (const EntryRow& row : rows)
        values.append(
            {row.id, row.content, row.date, QString::number(row.type), QString::number(row.hidden),
             row.syncFlags ? SqlValue(*row.syncFlags) : SqlValue(), QString::number(row.pinned),
             row.rule, QString::number(row.deleted), QString::number(row.weekendBehaviour)});
    insertAll(database,
              "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, "
              "ISHIDDEN, SYNC_FLAGS, IS_PINNED, RECURRENCE_RULE, ISDELETED, WEEKEND_BEHAVIOR, "
              "UPDATEDAT, ISDIRTY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'before', 0)",
              values);
}

void HomeTest::insertReminders(const QList<ReminderRow>& rows) {
    QList<QList<SqlValue>> values;
    for (const ReminderRow& row : rows)
        values.append({row.id, row.title, row.rule, row.hour, row.minute, row.year, row.month,
                       row.day, row.weekdays, row.shiftToFriday, row.showOnCalendar, row.isActive,
                       QString::number(row.deleted)});
    insertAll(database,
              "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, RECURRENCE_RULE, HOUR, MINUTE, "
              "TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, SHIFT_TO_FRIDAY, "
              "SHOW_ON_CALENDAR, IS_ACTIVE, ISDELETED, BODY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
              "?, ?, ?, ?, 'body')",
              values);
}

// Tells three results apart: the stored value, "<null>" for a NULL column and "<no row>" when no
// entry has the id.
QString HomeTest::stored(const QString& id, const QString& columnName) const {
    return database
        .column(
            QStringLiteral("SELECT IFNULL(%1, '<null>') FROM JOURNAL_ENTRIES WHERE ENTRYID = '%2'")
                .arg(columnName, id))
        .value(0, QStringLiteral("<no row>"));
}

// The lookup goes by id alone, so hidden and deleted entries are found too. An unknown id gives a
// default HomeEntry, not a failure.
HomeEntry HomeTest::entryOf(const QString& id) {
    const QList<TextRow> rows = testsupport::runTask(database.query().arrayQuery(
        "SELECT " + kHomeEntryColumns + " FROM JOURNAL_ENTRIES WHERE ENTRYID = ?", {id}));
    return rows.isEmpty() ? HomeEntry{} : homeEntryFromRow(rows.first());
}

QStringList HomeTest::listedIds() const {
    QStringList ids;
    for (const HomeEntry& entry : controller->list().entries())
        ids.append(entry.id);
    return ids;
}

QStringList HomeTest::listedIdsReadInFull() {
    HomeList& list = controller->list();
    // One row per page is enough to have the page read. With a page size of P and 2P + 1 entries,
    // rows 0, P and 2P are asked for.
    for (int row = 0; row < list.entries().size(); row += EntryRows::kPageSize)
        list.requestRow(row);
    settle();
    return listedIds();
}

void HomeTest::settle() {
    testsupport::runTask(controller->tasks().idle());
}

void HomeTest::expectSuccessfulSync() {
    // A sync gives up early without a user id, so the queued reply would never be fetched.
    preferences->setInt(prefkeys::kCurrentUserId, 7);
    nlohmann::ordered_json result = {{"status", "SUCCESS"}};
    // The result travels as JSON text inside the field "d", so it is dumped once on its own and
    // again as part of the outer object.
    const nlohmann::ordered_json outer = {{"d", result.dump()}};
    server.enqueueJson(QByteArray::fromStdString(outer.dump()));
}
