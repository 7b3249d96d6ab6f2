#pragma once

#include <QString>
#include <QStringList>

class SqliteConnection;

// The tables of the local database and the steps that create or upgrade them. Run on the
// database thread while the connection opens.
namespace schema {

// The four CREATE TABLE IF NOT EXISTS statements, in creation order.
QStringList tableCreations();

struct ColumnPatch {
    QString table;
    QString column;
    QString definition;
};
// The columns the upgrade step makes sure of, in order.
QList<ColumnPatch> upgradeColumns();

// The column additions tried at every start-up; their failure on a current file is expected.
QStringList startupColumnPatches();

int readUserVersion(SqliteConnection& connection);
void writeUserVersion(SqliteConnection& connection, int version);

void onCreate(SqliteConnection& connection);
// Treats every version difference alike, so `from` and `to` are not consulted.
void onUpgrade(SqliteConnection& connection, int from, int to);

} // namespace schema
