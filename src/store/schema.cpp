/*
 * Defines the tables and brings an open file up to them. The opening code reads the user version,
 * runs onCreate for 0 or onUpgrade for any other mismatch, and writes the new version last, so a
 * step that throws leaves the old number in place and a later run tries again. Both steps run the
 * same creations, which pass over tables that exist; the upgrade then adds the columns such tables
 * may lack.
 */
#include "store/schema.h"

#include "store/app_database.h"
#include "store/sqlite_connection.h"

namespace schema {

// An existing table is left as it is, so a column added here reaches older files only through a
// column patch as well. IS_PINNED is not among these columns; startupColumnPatches adds it.
QStringList tableCreations() {
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS JOURNAL_ENTRIES (ENTRYID TEXT PRIMARY KEY, "
                       "ENTRYCONTENT TEXT, ENTRYDATE TEXT, ISHIDDEN INTEGER DEFAULT 0, UPDATEDAT "
                       "TEXT, ISDIRTY INTEGER DEFAULT 0, ENTRY_TYPE INTEGER DEFAULT 0, "
                       "RECURRENCE_RULE TEXT DEFAULT 'NONE', WEEKEND_BEHAVIOR INTEGER DEFAULT 0, "
                       "ASSIGNED_TO TEXT, PARENT_ENTRY_ID TEXT, ISDELETED INTEGER DEFAULT 0, "
                       "SYNC_FLAGS TEXT DEFAULT '000000000000000')"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS USER_REMINDERS (REMINDERID TEXT PRIMARY KEY, "
                       "TITLE TEXT, BODY TEXT, HOUR INTEGER, MINUTE INTEGER, RECURRENCE_RULE TEXT, "
                       "TARGET_YEAR INTEGER, TARGET_MONTH INTEGER, TARGET_DAY INTEGER, WEEKDAYS "
                       "TEXT, SHIFT_TO_FRIDAY INTEGER DEFAULT 0, SHOW_ON_CALENDAR INTEGER DEFAULT "
                       "1, IS_ACTIVE INTEGER DEFAULT 1, UPDATEDAT TEXT, ISDIRTY INTEGER DEFAULT 0, "
                       "ISDELETED INTEGER DEFAULT 0, SYNC_FLAGS TEXT DEFAULT '000000000000000')"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS USER_URLS (URL_ID TEXT PRIMARY KEY, TITLE "
                       "TEXT, URL TEXT, UPDATEDAT TEXT, ISDIRTY INTEGER DEFAULT 0, ISDELETED "
                       "INTEGER DEFAULT 0, SYNC_FLAGS TEXT DEFAULT '000000000000000')"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS VIRTUAL_NOTEBOOKS (NOTEBOOK_ID TEXT PRIMARY "
                       "KEY, NAME TEXT, QUERY_PAYLOAD TEXT, ICON TEXT, SORT_ORDER INTEGER DEFAULT "
                       "0, UPDATEDAT TEXT, ISDIRTY INTEGER DEFAULT 0, ISDELETED INTEGER DEFAULT 0, "
                       "SYNC_FLAGS TEXT DEFAULT '000000000000000')"),
    };
}

// Yields eight patches, ISDELETED then SYNC_FLAGS for each table. The definitions repeat those in
// tableCreations, so that upgraded and new files agree; the defaults also give existing rows a
// value.
QList<ColumnPatch> upgradeColumns() {
    const QString isDeleted = QStringLiteral("INTEGER DEFAULT 0");
    const QString syncFlags = QStringLiteral("TEXT DEFAULT '000000000000000'");
    QList<ColumnPatch> patches;
    for (const char* table :
         {"JOURNAL_ENTRIES", "USER_REMINDERS", "USER_URLS", "VIRTUAL_NOTEBOOKS"}) {
        patches.append({QString::fromLatin1(table), QStringLiteral("ISDELETED"), isDeleted});
        patches.append({QString::fromLatin1(table), QStringLiteral("SYNC_FLAGS"), syncFlags});
    }
    return patches;
}

// SQLite has no IF NOT EXISTS for ADD COLUMN, so a column already there makes its statement fail.
// The failures have to be handled one by one, or the first would keep IS_PINNED from being added.
QStringList startupColumnPatches() {
    return {
        QStringLiteral("ALTER TABLE JOURNAL_ENTRIES ADD COLUMN SYNC_FLAGS TEXT DEFAULT "
                       "'000000000000000'"),
        QStringLiteral("ALTER TABLE USER_REMINDERS ADD COLUMN SYNC_FLAGS TEXT DEFAULT "
                       "'000000000000000'"),
        QStringLiteral("ALTER TABLE JOURNAL_ENTRIES ADD COLUMN IS_PINNED INTEGER DEFAULT 0"),
    };
}

int readUserVersion(SqliteConnection& connection) {
    Statement statement(connection, QStringLiteral("PRAGMA user_version"));
    statement.step();
    return static_cast<int>(std::get<qint64>(statement.column(0)));
}

void writeUserVersion(SqliteConnection& connection, int version) {
    // PRAGMA takes no bound parameters; the version is our own integer, never outside input.
    connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

void onCreate(SqliteConnection& connection) {
    for (const QString& statement : tableCreations())
        connection.exec(statement);
}

void onUpgrade(SqliteConnection& connection, int, int) {
    // Tables come first, so that the column step finds all four even when the old file lacked one.
    for (const QString& statement : tableCreations())
        connection.exec(statement);
    for (const ColumnPatch& patch : upgradeColumns())
        AppDatabase::_ensureColumnExists(connection, patch.table, patch.column, patch.definition);
}

} // namespace schema
