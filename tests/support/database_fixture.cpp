/*
 * Opens the database and its query object on first use, while the reading helpers go through
 * column(), which makes its own connection to the same file for each call.
 */
#include "support/database_fixture.h"

#include "store/sqlite_connection.h"

AppDatabase& DatabaseFixture::database() {
    if (!m_database)
        m_database = std::make_unique<AppDatabase>(m_documents);
    return *m_database;
}

CQuery& DatabaseFixture::query() {
    // Goes through database(), so asking for the query alone also opens the database.
    if (!m_query)
        m_query = std::make_unique<CQuery>(database());
    return *m_query;
}

void DatabaseFixture::closeDatabase() {
    // The query was built on the database, so it goes first.
    m_query.reset();
    m_database.reset();
}

void DatabaseFixture::prepareFile(const QStringList& statements) const {
    SqliteConnection connection(databasePath());
    for (const QString& statement : statements)
        connection.exec(statement);
}

QStringList DatabaseFixture::column(const QString& sql, int index) const {
    SqliteConnection connection(databasePath());
    Statement statement(connection, sql);
    QStringList values;
    while (statement.step())
        values.append(sqlValueToText(statement.column(index)));
    return values;
}

int DatabaseFixture::userVersion() const {
    return column(QStringLiteral("PRAGMA user_version")).first().toInt();
}

QStringList DatabaseFixture::columnsOf(const QString& table) const {
    // The name is pasted into a quoted literal, so it must not contain a single quote; an unknown
    // table gives an empty list.
    return column(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
}

QStringList DatabaseFixture::tables() const {
    return column(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
}

QStringList DatabaseFixture::triggers() const {
    return column(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name"));
}
