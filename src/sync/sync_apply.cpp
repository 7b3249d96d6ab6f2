/*
 * Takes one accepted sync reply into the four synced tables within a single transaction. The dirty
 * marks of uploaded rows are cleared first, then each server row is either inserted as clean or
 * written over an existing row that is not dirty. The four apply functions share one pattern:
 * prepare a lookup, an update and an insert once, run them for each row, and count the rows held
 * back by a local change. The sum of these counts is the result.
 */
#include "sync/sync_apply.h"

#include "store/app_database.h"
#include "store/sqlite_connection.h"

namespace syncapply {
namespace {

// Clears the dirty mark of every uploaded row whose columns still hold the uploaded values.
// "IS" compares NULL with NULL as equal, and each value is bound with the type it was read with.
void clearUploadedMarks(SqliteConnection& connection, const QString& table,
                        const QList<KeyedRow>& rows) {
    // The column list below is taken from the first row, so there must be one.
    if (rows.isEmpty())
        return;
    // The columns of the first row serve for all rows of the table, so each row has to carry the
    // same ones. ISDIRTY is left out because the fixed condition "ISDIRTY = 1" already covers it.
    QStringList compared;
    for (const QString& column : rows.first().columns())
        if (column != QLatin1String("ISDIRTY"))
            compared.append(column);
    QStringList conditions{QStringLiteral("ISDIRTY = 1")};
    for (const QString& column : compared)
        conditions.append(column + QStringLiteral(" IS ?"));
    // With the columns ENTRYID and ENTRYCONTENT the condition reads "ISDIRTY = 1 AND ENTRYID IS ?
    // AND ENTRYCONTENT IS ?". If the content was edited after the upload was collected, the row
    // does not match and keeps its mark. Only the column names are put into the SQL text; the
    // values are bound.
    Statement clear(connection, QStringLiteral("UPDATE %1 SET ISDIRTY = 0 WHERE %2")
                                    .arg(table, conditions.join(QStringLiteral(" AND "))));
    for (const KeyedRow& row : rows) {
        QList<SqlValue> values;
        values.reserve(compared.size());
        for (const QString& column : compared)
            values.append(row.value(column));
        // SQLite accepts new bindings only on a statement that has been reset, so the reset comes
        // before bindAll() in each round.
        clear.reset();
        clear.bindAll(values);
        while (clear.step()) {
        }
    }
}

// Runs a prepared statement to its end with new values, whose order must match the "?" marks.
// Resetting first lets the same statement serve row after row.
void runOnce(Statement& statement, const QList<SqlValue>& values) {
    statement.reset();
    statement.bindAll(values);
    while (statement.step()) {
    }
}

// Writes a server row over an existing one; false when the row is dirty here and kept its values.
bool overwrite(SqliteConnection& connection, Statement& update, const QList<SqlValue>& values) {
    // The count of changed rows belongs to the latest statement, so nothing may run on the
    // connection between these two lines. Callers have already found the row by its id; zero
    // changes therefore means that the ISDIRTY condition held it back.
    runOnce(update, values);
    return connection.changes() > 0;
}

// Only whether a row comes back matters, not what it contains.
bool exists(Statement& lookup, const QString& id) {
    lookup.reset();
    lookup.bindAll({id});
    return lookup.step();
}

// Server rows for rows that are still dirty here are skipped by the "ISDIRTY IS NOT 1" of each
// update: the local change is newer than what the server knew when it answered.
int applyEntries(SqliteConnection& connection, const QList<syncwire::ServerEntry>& entries) {
    // Returns before any statement is prepared, so an empty list costs no database work.
    if (entries.isEmpty())
        return 0;
    Statement lookup(connection, QStringLiteral("SELECT 1 FROM JOURNAL_ENTRIES WHERE ENTRYID = ?"));
    // ENTRY_TYPE is not among the columns set, so an existing entry keeps its local type; the
    // server's type is used only on insert. "IS NOT 1" also matches a NULL mark, where "<> 1"
    // would yield NULL and leave the row out. The id is bound last, unlike in the insert.
    Statement update(connection,
                     QStringLiteral("UPDATE JOURNAL_ENTRIES SET ENTRYCONTENT = ?, ENTRYDATE = ?, "
                                    "ISHIDDEN = ?, UPDATEDAT = ?, RECURRENCE_RULE = ?, "
                                    "WEEKEND_BEHAVIOR = ?, ASSIGNED_TO = ?, PARENT_ENTRY_ID = ?, "
                                    "SYNC_FLAGS = ? WHERE ENTRYID = ? AND ISDIRTY IS NOT 1"));
    Statement insert(
        connection, QStringLiteral("INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, "
                                   "ISHIDDEN, UPDATEDAT, ENTRY_TYPE, RECURRENCE_RULE, "
                                   "WEEKEND_BEHAVIOR, ASSIGNED_TO, PARENT_ENTRY_ID, ISDIRTY, "
                                   "SYNC_FLAGS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // New rows are stored without a dirty mark, so the next sync does not send the server's own
    // rows back to it.
    const QString clean = QStringLiteral("0");
    int skipped = 0;
    for (const syncwire::ServerEntry& e : entries) {
        // Looking up row by row also handles an id that comes twice in one list: the first is
        // inserted as clean, the second updates it, and the later values stay. A held-back row
        // adds 1 to `skipped`, so one new, one clean and one dirty row give 1.
        if (exists(lookup, e.id))
            skipped += !overwrite(connection, update,
                                  {e.content, e.date, e.hidden, e.updatedAt, e.recurrence,
                                   e.weekend, e.assignedTo, e.parent, e.flags, e.id});
        else
            runOnce(insert, {e.id, e.content, e.date, e.hidden, e.updatedAt, e.type, e.recurrence,
                             e.weekend, e.assignedTo, e.parent, clean, e.flags});
    }
    return skipped;
}

int applyReminders(SqliteConnection& connection,
                    const QList<syncwire::ServerReminder>& reminders) {
    if (reminders.isEmpty())
        return 0;
    Statement lookup(connection,
                     QStringLiteral("SELECT IS_ACTIVE FROM USER_REMINDERS WHERE REMINDERID = ?"));
    // The values are bound by position, and IS_ACTIVE sits differently in the two statements: just
    // before the id here, but right after SHOW_ON_CALENDAR in the insert. A change to the columns
    // has to be made in the SQL and in the matching value list together.
    Statement update(
        connection,
        QStringLiteral("UPDATE USER_REMINDERS SET TITLE = ?, BODY = ?, HOUR = ?, MINUTE = ?, "
                       "RECURRENCE_RULE = ?, TARGET_YEAR = ?, TARGET_MONTH = ?, TARGET_DAY = ?, "
                       "WEEKDAYS = ?, SHIFT_TO_FRIDAY = ?, SHOW_ON_CALENDAR = ?, UPDATEDAT = ?, "
                       "ISDELETED = ?, SYNC_FLAGS = ?, IS_ACTIVE = ? WHERE REMINDERID = ? AND "
                       "ISDIRTY IS NOT 1"));
    Statement insert(
        connection,
        QStringLiteral(
            "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, "
            "RECURRENCE_RULE, TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, "
            "SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, IS_ACTIVE, UPDATEDAT, ISDIRTY, "
            "ISDELETED, SYNC_FLAGS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)"));
    const QString clean = QStringLiteral("0");
    int skipped = 0;
    for (const syncwire::ServerReminder& r : reminders) {
        // An existing reminder takes over the server's active state along with the other values,
        // unless it is dirty here; then none of its columns change.
        if (exists(lookup, r.id))
            skipped += !overwrite(connection, update,
                                  {r.title, r.body, r.hour, r.minute, r.rule, r.year, r.month,
                                   r.day, r.weekdays, r.shiftToFriday, r.showOnCalendar,
                                   r.updatedAt, r.isDeleted, r.flags, r.isActive, r.id});
        else
            runOnce(insert, {r.id, r.title, r.body, r.hour, r.minute, r.rule, r.year, r.month,
                             r.day, r.weekdays, r.shiftToFriday, r.showOnCalendar, r.isActive,
                             r.updatedAt, clean, r.isDeleted, r.flags});
    }
    return skipped;
}

int applyUrls(SqliteConnection& connection, const QList<syncwire::ServerUrl>& urls) {
    if (urls.isEmpty())
        return 0;
    Statement lookup(connection, QStringLiteral("SELECT 1 FROM USER_URLS WHERE URL_ID = ?"));
    // A deletion on the server arrives as an ordinary update of ISDELETED: the row stays in the
    // table and is only marked.
    Statement update(connection, QStringLiteral("UPDATE USER_URLS SET TITLE = ?, URL = ?, "
                                                "UPDATEDAT = ?, ISDELETED = ? WHERE URL_ID = ? AND "
                                                "ISDIRTY IS NOT 1"));
    Statement insert(connection,
                     QStringLiteral("INSERT INTO USER_URLS (URL_ID, TITLE, URL, UPDATEDAT, "
                                    "ISDIRTY, ISDELETED) VALUES (?, ?, ?, ?, ?, ?)"));
    const QString clean = QStringLiteral("0");
    int skipped = 0;
    for (const syncwire::ServerUrl& u : urls) {
        // A link that is unknown here is inserted even when the server has it marked as deleted,
        // with that mark in place.
        if (exists(lookup, u.id))
            skipped += !overwrite(connection, update, {u.title, u.url, u.updatedAt, u.isDeleted, u.id});
        else
            runOnce(insert, {u.id, u.title, u.url, u.updatedAt, clean, u.isDeleted});
    }
    return skipped;
}

int applyNotebooks(SqliteConnection& connection,
                    const QList<syncwire::ServerNotebook>& notebooks) {
    if (notebooks.isEmpty())
        return 0;
    Statement lookup(connection,
                     QStringLiteral("SELECT 1 FROM VIRTUAL_NOTEBOOKS WHERE NOTEBOOK_ID = ?"));
    // As with the links, a deleted notebook is kept as a row with ISDELETED set, and a dirty one
    // keeps its local name, query, icon and position.
    Statement update(connection,
                     QStringLiteral("UPDATE VIRTUAL_NOTEBOOKS SET NAME = ?, QUERY_PAYLOAD = ?, "
                                    "ICON = ?, SORT_ORDER = ?, UPDATEDAT = ?, ISDELETED = ? WHERE "
                                    "NOTEBOOK_ID = ? AND ISDIRTY IS NOT 1"));
    Statement insert(connection, QStringLiteral("INSERT INTO VIRTUAL_NOTEBOOKS (NOTEBOOK_ID, NAME, "
                                                "QUERY_PAYLOAD, ICON, SORT_ORDER, UPDATEDAT, "
                                                "ISDIRTY, ISDELETED) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                                "?)"));
    const QString clean = QStringLiteral("0");
    int skipped = 0;
    for (const syncwire::ServerNotebook& n : notebooks) {
        // Follows the same rule as the other lists: insert when the id is unknown, otherwise
        // update and count the row if its local change held it back.
        if (exists(lookup, n.id))
            skipped += !overwrite(connection, update, {n.name, n.queryPayload, n.icon, n.sortOrder,
                                                       n.updatedAt, n.isDeleted, n.id});
        else
            runOnce(insert, {n.id, n.name, n.queryPayload, n.icon, n.sortOrder, n.updatedAt, clean,
                             n.isDeleted});
    }
    return skipped;
}

} // namespace

int applyAcceptedSync(SqliteConnection& connection, const UploadedRows& uploaded,
                      const syncwire::ServerChanges& changes) {
    // An exception from any step below leaves the function before commit(), so neither cleared
    // marks nor server rows are kept.
    Transaction transaction(connection);
    // Must come before the server rows are applied. If the server returns a row that was just
    // uploaded, its mark is already gone and the update goes through; in the opposite order the
    // row would still be dirty, be held back and be counted as skipped.
    clearUploadedMarks(connection, QStringLiteral("JOURNAL_ENTRIES"), uploaded.entries);
    clearUploadedMarks(connection, QStringLiteral("USER_REMINDERS"), uploaded.reminders);
    clearUploadedMarks(connection, QStringLiteral("USER_URLS"), uploaded.urls);
    clearUploadedMarks(connection, QStringLiteral("VIRTUAL_NOTEBOOKS"), uploaded.notebooks);
    // C++ does not fix the order in which these four calls are evaluated; each one writes to its
    // own table and needs no result from the others.
    const int skipped = applyEntries(connection, changes.entries) +
                        applyReminders(connection, changes.reminders) +
                        applyUrls(connection, changes.urls) +
                        applyNotebooks(connection, changes.notebooks);
    // The count is returned only after the commit, so a caller that receives it knows that the
    // changes have landed.
    transaction.commit();
    return skipped;
}

} // namespace syncapply
