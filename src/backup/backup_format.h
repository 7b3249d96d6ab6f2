#pragma once

#include "store/sql_value.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <stdexcept>

// The shape of "backup.json" (described for people in docs/BACKUP.md): one object with "format",
// "version", "exportedAt" and "tables"; each table an object with "name", "columns" and "rows",
// in that order, each row an array of the row's values in column order.
namespace backupformat {

inline constexpr char kFormatName[] = "jotvale-backup";
inline constexpr int kVersion = 1;

struct TableKey {
    QString table;
    QString keyColumn;
};

// The tables a backup holds, in the order they are written, with their primary key columns.
const QList<TableKey>& tables();
// The primary key column of `table`, or the empty text when the table is not one of them.
QString keyColumnOf(const QString& table);

// A stored value as JSON: NULL as null, an integer as an integer, a real as a number with a
// fraction or exponent, text as a string, a blob as {"blob": "<base64>"}.
nlohmann::json toJson(const SqlValue& value);

} // namespace backupformat

// A backup file that cannot be read, or that this program does not read; the text says why and is
// shown to the user as it is.
class BackupFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user stopped the export or the restore.
class BackupCancelled : public std::runtime_error {
public:
    BackupCancelled()
        : std::runtime_error("Cancelled.") {}
};
