/*
 * Builds the reminders screen over a test database, preferences and a loopback server, and gives
 * tests ways to fill, drive and inspect it. A test usually inserts rows first, then opens the
 * screen and settles, because the list is read from the database on load. Checks go two ways:
 * stored reads the table itself, while listedIds and visibleIds read the controller's memory, so a
 * change that reached one but not the other is noticed.
 */
#include "prompt_settings_fixture.h"

#include "store/sqlite_connection.h"

#include <QThread>
#include <nlohmann/json.hpp>

PromptSettingsTest::PromptSettingsTest()
    : graph({berlinAt(2025, 3, 10, 12, 0), "Europe/Berlin", server.baseUrl(), preferences, nullptr,
             nullptr}) {
    graph.createStartupSchema();
    makeScreen();
}

PromptSettingsTest::~PromptSettingsTest() {
    controller.reset();
    // Background work still in flight finishes against the services that are still here.
    testsupport::processEventsFor(std::chrono::milliseconds(20));
}

// The old controller is destroyed before the new one is built, so two never share the services and
// interactions. References from an earlier screen() call dangle afterwards.
PromptSettingsController& PromptSettingsTest::makeScreen(PromptSettingsParameters parameters) {
    controller.reset();
    controller = std::make_unique<PromptSettingsController>(
        PromptSettingsServices{database.query(), *graph.journal, *notifications, *clock,
                               *graph.appInfo},
        std::move(parameters), interactions, interactions);
    return *controller;
}

void PromptSettingsTest::openAndSettle() {
    controller->open();
    settle();
}

void PromptSettingsTest::settle() {
    testsupport::runTask(controller->tasks().idle());
}

void PromptSettingsTest::holdDatabase() {
    (void)database.database().run([](SqliteConnection&) { QThread::msleep(150); });
}

// Values are bound by position, so their order must follow the column list. ISDIRTY starts at 0,
// which lets a test see a later 1 as the screen's own mark.
void PromptSettingsTest::insert(const QList<PromptRow>& rows) {
    QList<QList<SqlValue>> values;
    for (const PromptRow& row : rows)
        values.append({row.id, row.title, row.rule, row.hour, row.minute, row.year, row.month,
                       row.day, row.weekdays, row.shiftToFriday, row.showOnCalendar, row.isActive,
                       row.syncFlags ? SqlValue(*row.syncFlags) : SqlValue(),
                       QString::number(row.deleted)});
    const QString sql = QStringLiteral(
        "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, RECURRENCE_RULE, HOUR, MINUTE, "
        "TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, "
        "IS_ACTIVE, SYNC_FLAGS, ISDELETED, BODY, ISDIRTY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, 'body', 0)");
    testsupport::runTask(database.database().run([sql, values](SqliteConnection& connection) {
        Transaction transaction(connection);
        Statement statement(connection, sql);
        for (const QList<SqlValue>& row : values) {
            statement.bindAll(row);
            statement.step();
            statement.reset();
        }
        transaction.commit();
    }));
}

// A NULL column reads as "<null>" and a missing reminder as "<no row>", so neither is mistaken for
// an empty text.
QString PromptSettingsTest::stored(const QString& id, const QString& columnName) const {
    return database
        .column(QStringLiteral(
                    "SELECT IFNULL(%1, '<null>') FROM USER_REMINDERS WHERE REMINDERID = '%2'")
                    .arg(columnName, id))
        .value(0, QStringLiteral("<no row>"));
}

QStringList PromptSettingsTest::listedIds() const {
    QStringList ids;
    for (const ReminderRecord& record : controller->reminders())
        ids.append(record.id);
    return ids;
}

QStringList PromptSettingsTest::visibleIds() const {
    QStringList ids;
    for (const ReminderRecord& record : controller->visibleReminders())
        ids.append(record.id);
    return ids;
}

void PromptSettingsTest::expectSuccessfulSync() {
    preferences->setInt(prefkeys::kCurrentUserId, 7);
    nlohmann::ordered_json result = {{"status", "SUCCESS"}};
    // The reply is JSON inside JSON: the value of "d" is the dumped text {"status":"SUCCESS"}, not
    // an object.
    const nlohmann::ordered_json outer = {{"d", result.dump()}};
    server.enqueueJson(QByteArray::fromStdString(outer.dump()));
}
