#pragma once

#include "store/sql_value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

// The sync payload's row objects made from the stored columns, and the server's rows as the texts
// that are stored (read by sync_reply.h).
namespace syncwire {

inline const QString kBeginningOfTime = QStringLiteral("1900-01-01T00:00:00");

// The selects of the dirty rows, one per table, and the columns they read.
extern const QString kDirtyEntriesSql;
extern const QString kDirtyRemindersSql;
extern const QString kDirtyUrlsSql;
extern const QString kDirtyNotebooksSql;

// One dirty row as read, converted to its payload object.
nlohmann::ordered_json entryObject(const KeyedRow& row);
nlohmann::ordered_json reminderObject(const KeyedRow& row);
nlohmann::ordered_json urlObject(const KeyedRow& row);
nlohmann::ordered_json notebookObject(const KeyedRow& row);

// A server row converted to the texts that are stored (every value is bound as text).
struct ServerEntry {
    QString id, content, date, updatedAt, hidden, recurrence, weekend, assignedTo, parent, flags,
        type;
};
struct ServerReminder {
    QString id, title, body, hour, minute, rule, year, month, day, weekdays, shiftToFriday,
        showOnCalendar, updatedAt, isDeleted, flags, isActive;
};
struct ServerUrl {
    QString id, title, url, updatedAt, isDeleted;
};
struct ServerNotebook {
    QString id, name, queryPayload, icon, sortOrder, updatedAt, isDeleted;
};

struct ServerChanges {
    QList<ServerEntry> entries;
    QList<ServerReminder> reminders;
    QList<ServerUrl> urls;
    QList<ServerNotebook> notebooks;
};

} // namespace syncwire
