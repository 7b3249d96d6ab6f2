/*
 * Carries a reminder from a stored row of texts to a shown notification. A test stores a row and
 * switches it on with toggle, which loads the list afresh and arms the alarms. It can then ask
 * nextDue for the earliest one and move the clock there with fireAt.
 */
#include "stored_reminders_fixture.h"

#include <algorithm>

namespace {

testsupport::ServiceGraphSetup setupWith(std::shared_ptr<PreferencesStore> preferences) {
    testsupport::ServiceGraphSetup setup;
    // An hour before the default 9:00, so a default daily reminder is first due on the same day.
    setup.now = berlinAt(2025, 3, 10, 8, 0);
    setup.preferences = std::move(preferences);
    return setup;
}

} // namespace

// The graph is built from preferences, so that member has to stay declared before it.
StoredRemindersTest::StoredRemindersTest()
    : graph(setupWith(preferences)) {
    graph.createStartupSchema();
    notifications.setLongestTimerStep(std::chrono::milliseconds(5));
}

// Only writes the row. Nothing is armed by this, even with isActive at "1".
void StoredRemindersTest::store(const StoredReminder& r) {
    // Must follow the order of the first twelve columns below; the last four are fixed in the
    // statement.
    QList<SqlValue> values = {r.id,   r.title, r.body, r.rule,     r.hour,          r.minute,
                              r.year, r.month, r.day,  r.weekdays, r.shiftToFriday, r.isActive};
    testsupport::runTask(graph.database.query().execSql(
        "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, RECURRENCE_RULE, HOUR, MINUTE, "
        "TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, SHIFT_TO_FRIDAY, IS_ACTIVE, "
        "SHOW_ON_CALENDAR, ISDELETED, ISDIRTY, SYNC_FLAGS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, '1', 0, 1, '000000000000000')",
        values));
}

QList<ReminderRecord> StoredRemindersTest::load() {
    // Rows come back by position, so this one list serves both the query and the pairing of values
    // with names.
    const QStringList columns = {"REMINDERID",  "TITLE",           "BODY",
                                 "HOUR",        "MINUTE",          "RECURRENCE_RULE",
                                 "TARGET_YEAR", "TARGET_MONTH",    "TARGET_DAY",
                                 "WEEKDAYS",    "SHIFT_TO_FRIDAY", "SHOW_ON_CALENDAR",
                                 "IS_ACTIVE",   "SYNC_FLAGS"};
    const QList<TextRow> rows = testsupport::runTask(graph.database.query().arrayQuery(
        "SELECT " + columns.join(", ") + " FROM USER_REMINDERS WHERE ISDELETED = 0"));
    QList<ReminderRecord> list;
    for (const TextRow& row : rows) {
        QHash<QString, QString> byColumn;
        for (qsizetype i = 0; i < columns.size(); ++i)
            byColumn.insert(columns[i], row.value(i));
        list.append(reminderFromRow(byColumn));
    }
    return list;
}

void StoredRemindersTest::toggle(const QString& id, bool isActive) {
    // The query sets no order, so the position is looked up by id each time.
    QList<ReminderRecord> list = load();
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&id](const ReminderRecord& r) { return r.id == id; });
    // On failure this leaves only toggle; the calling test goes on.
    ASSERT_NE(found, list.end()) << id.toStdString();
    testsupport::runTask(reminderSwitch._togglePrompt(&list, found - list.begin(), isActive));
}

QDateTime StoredRemindersTest::nextDue() const {
    // Invalid until the first alarm is seen, which is also the answer when none is pending.
    QDateTime earliest;
    for (const qint64 id : notifications.pendingIds()) {
        const QDateTime moment = *notifications.pendingMoment(id);
        if (!earliest.isValid() || moment < earliest)
            earliest = moment;
    }
    return earliest;
}

bool StoredRemindersTest::fireAt(const QDateTime& moment, qsizetype count) {
    clock.setNow(moment);
    // Counts everything shown since the start of the test, so a second firing needs a count of 2.
    return waitUntil([&] { return notifier.shown.size() >= count; });
}
