#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One reminder as screens hold it in memory. Optional members are the values a record may lack:
// rows read from USER_REMINDERS always carry "weekdays", records built elsewhere may carry only
// the single "weekday".
struct ReminderRecord {
    QString id;
    QString title;
    std::optional<QString> body;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<QString> rule; // as stored, not case-converted
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<QList<int>> weekdays;
    std::optional<int> weekday;
    std::optional<bool> shiftToFriday;
    std::optional<bool> showOnCalendar;
    bool isActive = true;
    std::optional<QString> syncFlags;
    std::optional<QDateTime> nextOccurrence;
};
// Every member may be moved in memory as it is (Qt's strings, lists and date-times all may), so a
// growing list of records is moved by realloc instead of record by record: the reader appends a
// few thousand of them on the database thread.
Q_DECLARE_TYPEINFO(ReminderRecord, Q_RELOCATABLE_TYPE);

// Builds the record from one USER_REMINDERS row read as text, keyed by upper-case column name
// (SQL NULL as the empty text). A missing SYNC_FLAGS column gives the default flags.
ReminderRecord reminderFromRow(const QHash<QString, QString>& row);

// The columns a reminder record is selected with, in this order; the home screen leaves out the
// last one, "SYNC_FLAGS".
QStringList reminderRecordColumns(bool withSyncFlags = true);

// The record of a row whose values stand in the order of `columns`.
ReminderRecord reminderFromColumns(const QStringList& columns, const QStringList& row);

// A stored number read as text: "7", " 7 " -> 7; "", "x", "3.5", "99999999999" -> none.
std::optional<int> parseStoredNumber(const QString& text);

// "1,2,,x" -> [1, 2, 1, 1]: every piece that is not a number counts as 1; "" -> [].
QList<int> parseWeekdayList(const QString& stored);
