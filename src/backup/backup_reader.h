#pragma once

#include "backup/backup_format.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One table of a backup as the rows arrive: its name, the columns of the file mapped to the
// columns of this database (same order), and where the key and UPDATEDAT are.
struct BackupTable {
    QString name;
    QStringList columns;
    int keyIndex = -1;
    int updatedAtIndex = -1; // -1 when the backup has no UPDATEDAT for this table
};

// Reads a backup file from start to end without holding it: every row is handed to `onRow` as it
// is read. The whole structure is checked on the way (format name, version, table and column
// names, one value per column, value kinds); anything wrong throws BackupFileError with a message
// for the user, and so does an unreadable, truncated or non-JSON file.
class BackupReader {
public:
    using RowVisitor = std::function<void(const BackupTable& table, const std::vector<SqlValue>& row)>;

    // `knownColumns`: the columns of each table in this database, by table name.
    explicit BackupReader(QHash<QString, QStringList> knownColumns);

    void read(const QString& path, const RowVisitor& onRow) const;

private:
    QHash<QString, QStringList> m_knownColumns;
};
