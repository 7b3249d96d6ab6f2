/*
 * Supplies SQL that finds and mends what an older file lacks. A probe fails when its table or a
 * named column is absent, and the additions or creation after it fill that gap. The triggers
 * complete rows just inserted, and each has a drop that must run before its creation.
 */
#pragma once

#include <QString>
#include <QStringList>

// The statements of the schema repair pass that runs before every entry save.
namespace schemarepair {

// One absent column is enough to make this fail, while an empty table passes with no row. After a
// failure some of the columns in entryColumnAdditions may still exist, and adding those again is
// an error.
inline const QString kEntryColumnsProbe = QStringLiteral(
    "SELECT ENTRY_TYPE, RECURRENCE_RULE, WEEKEND_BEHAVIOR, ASSIGNED_TO, PARENT_ENTRY_ID FROM "
    "JOURNAL_ENTRIES LIMIT 1");

inline QStringList entryColumnAdditions() {
    return {
        QStringLiteral("ALTER TABLE JOURNAL_ENTRIES ADD COLUMN ENTRY_TYPE INTEGER DEFAULT 0"),
        QStringLiteral(
            "ALTER TABLE JOURNAL_ENTRIES ADD COLUMN RECURRENCE_RULE TEXT DEFAULT 'NONE'"),
        QStringLiteral("ALTER TABLE JOURNAL_ENTRIES ADD COLUMN WEEKEND_BEHAVIOR INTEGER DEFAULT 0"),
        QStringLiteral("ALTER TABLE JOURNAL_ENTRIES ADD COLUMN ASSIGNED_TO TEXT"),
        QStringLiteral("ALTER TABLE JOURNAL_ENTRIES ADD COLUMN PARENT_ENTRY_ID TEXT"),
    };
}

inline const QString kReminderIsDeleted =
    QStringLiteral("ALTER TABLE USER_REMINDERS ADD COLUMN ISDELETED INTEGER DEFAULT 0");
inline const QString kEntrySyncFlags = QStringLiteral(
    "ALTER TABLE JOURNAL_ENTRIES ADD COLUMN SYNC_FLAGS TEXT DEFAULT '000000000000000'");
inline const QString kReminderSyncFlags = QStringLiteral(
    "ALTER TABLE USER_REMINDERS ADD COLUMN SYNC_FLAGS TEXT DEFAULT '000000000000000'");

inline const QString kUrlsProbe = QStringLiteral("SELECT URL_ID FROM USER_URLS LIMIT 1");
inline const QString kCreateUrls = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS USER_URLS (URL_ID TEXT PRIMARY KEY, TITLE TEXT, URL TEXT, "
    "UPDATEDAT TEXT, ISDIRTY INTEGER DEFAULT 0, ISDELETED INTEGER DEFAULT 0)");

inline const QString kNotebooksProbe =
    QStringLiteral("SELECT NOTEBOOK_ID FROM VIRTUAL_NOTEBOOKS LIMIT 1");
inline const QString kCreateNotebooks = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS VIRTUAL_NOTEBOOKS (NOTEBOOK_ID TEXT PRIMARY KEY, NAME TEXT, "
    "QUERY_PAYLOAD TEXT, ICON TEXT, SORT_ORDER INTEGER DEFAULT 0, UPDATEDAT TEXT, ISDIRTY "
    "INTEGER DEFAULT 0, ISDELETED INTEGER DEFAULT 0)");

// SQLite lets a TEXT primary key be NULL, so several rows can lack an id. randomblob is evaluated
// for each row, giving each its own sixteen lowercase hex digits.
inline const QString kGiveBlankIdsRandomIds = QStringLiteral(
    "UPDATE JOURNAL_ENTRIES SET ENTRYID = lower(hex(randomblob(8))) WHERE ENTRYID IS NULL OR "
    "ENTRYID = '' OR ENTRYID = 'null'");

// The creations below have no IF NOT EXISTS and would fail on an existing trigger; dropping it
// first also replaces an older body.
inline const QString kDropAppendTimeTrigger =
    QStringLiteral("DROP TRIGGER IF EXISTS Append_Time_On_Insert");
inline const QString kDropFixBlankIdTrigger =
    QStringLiteral("DROP TRIGGER IF EXISTS Fix_Blank_ID_On_Insert");

// A blank id cannot single out the new row, so the update finds it by rowid.
inline const QString kCreateFixBlankIdTrigger = QStringLiteral(
    "CREATE TRIGGER Fix_Blank_ID_On_Insert AFTER INSERT ON JOURNAL_ENTRIES WHEN NEW.ENTRYID IS "
    "NULL OR NEW.ENTRYID = '' OR NEW.ENTRYID = 'null' BEGIN UPDATE JOURNAL_ENTRIES SET ENTRYID = "
    "lower(hex(randomblob(8))) WHERE rowid = NEW.rowid; END;");
// Keeps the day and puts the current local time after it: "2025-03-01" or "2025-03-01 00:00:00"
// inserted at 14:05:09 becomes "2025-03-01 14:05:09". A NULL date meets neither condition and
// stays NULL.
inline const QString kCreateAppendTimeTrigger = QStringLiteral(
    "CREATE TRIGGER Append_Time_On_Insert AFTER INSERT ON JOURNAL_ENTRIES WHEN NEW.ENTRYDATE "
    "LIKE '%00:00:00%' OR length(NEW.ENTRYDATE) = 10 BEGIN UPDATE JOURNAL_ENTRIES SET ENTRYDATE "
    "= SUBSTR(NEW.ENTRYDATE, 1, 10) || strftime(' %H:%M:%S', 'now', 'localtime') WHERE rowid = "
    "NEW.rowid; END;");

} // namespace schemarepair
