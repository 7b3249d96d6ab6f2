#pragma once

#include "reminders/reminder_record.h"
#include "store/sql_value.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class CQuery;

namespace reminders {

// "SELECT REMINDERID, TITLE, ... SYNC_FLAGS FROM USER_REMINDERS": the columns of
// reminderRecordColumns(), in that order. Every reader of reminder records selects with it and
// adds its own WHERE and ORDER BY.
QString reminderSelect();

// The stored reminders of reminderSelect() followed by `condition`, read on the database thread
// straight into records: numbers are taken as SQLite stores them, not through their text, and
// only the finished list comes back. A row reads exactly as reminderFromColumns() reads its text.
// Rows that store the same rule, flags or weekday list share one copy of it.
QCoro::Task<QList<ReminderRecord>> readReminders(CQuery& cQ, const QString& condition,
                                                 QList<SqlValue> params = {});

} // namespace reminders
