#include "store/search_index.h"

#include "store/sqlite_connection.h"

#include <QSet>

namespace searchindex {

namespace {

QSet<QString> namesOf(SqliteConnection& connection, const QString& type) {
    Statement statement(connection,
                        QStringLiteral("SELECT name FROM sqlite_master WHERE type = ?"));
    statement.bindAll({type});
    QSet<QString> names;
    while (statement.step())
        names.insert(sqlValueToText(statement.column(0)));
    return names;
}

QSet<QString> entryColumns(SqliteConnection& connection) {
    Statement statement(connection,
                        QStringLiteral("SELECT upper(name) FROM pragma_table_info('JOURNAL_ENTRIES')"));
    QSet<QString> names;
    while (statement.step())
        names.insert(sqlValueToText(statement.column(0)));
    return names;
}

bool hasColumns(const QSet<QString>& existing, const QStringList& needed) {
    for (const QString& column : needed)
        if (!existing.contains(column))
            return false;
    return true;
}

} // namespace

QList<IndexDefinition> indexDefinitions() {
    return {
        // The order of every entry list: pinned first, newest first.
        {QStringLiteral("JOURNAL_ENTRIES_NEWEST"),
         {QStringLiteral("IS_PINNED"), QStringLiteral("ENTRYDATE"), QStringLiteral("ENTRYID")},
         QStringLiteral("CREATE INDEX IF NOT EXISTS JOURNAL_ENTRIES_NEWEST ON JOURNAL_ENTRIES "
                        "(IS_PINNED DESC, ENTRYDATE DESC, ENTRYID DESC)")},
        // The entries by date with what the calendar needs of them: a day's list, the calendar's
        // marks and the overdue check read it instead of the rows. The date comes first, so no
        // list prefers it over the order above for its ISHIDDEN = 0.
        {QStringLiteral("JOURNAL_ENTRIES_DAYS"),
         {QStringLiteral("ENTRYDATE"), QStringLiteral("ISHIDDEN"), QStringLiteral("ENTRY_TYPE")},
         QStringLiteral("CREATE INDEX IF NOT EXISTS JOURNAL_ENTRIES_DAYS ON JOURNAL_ENTRIES "
                        "(ENTRYDATE, ISHIDDEN, ENTRY_TYPE)")},
    };
}

QStringList searchTableCreations() {
    return {
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS JOURNAL_ENTRIES_SEARCH USING "
                       "fts5(ENTRYCONTENT, content='JOURNAL_ENTRIES', content_rowid='rowid', "
                       "tokenize='trigram', detail='none', columnsize=0)"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS JOURNAL_ENTRIES_SEARCH_INSERT AFTER INSERT "
                       "ON JOURNAL_ENTRIES BEGIN INSERT INTO JOURNAL_ENTRIES_SEARCH (rowid, "
                       "ENTRYCONTENT) VALUES (NEW.rowid, NEW.ENTRYCONTENT); END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS JOURNAL_ENTRIES_SEARCH_DELETE AFTER DELETE "
                       "ON JOURNAL_ENTRIES BEGIN INSERT INTO JOURNAL_ENTRIES_SEARCH "
                       "(JOURNAL_ENTRIES_SEARCH, rowid, ENTRYCONTENT) VALUES ('delete', "
                       "OLD.rowid, OLD.ENTRYCONTENT); END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS JOURNAL_ENTRIES_SEARCH_UPDATE AFTER UPDATE "
                       "OF ENTRYCONTENT ON JOURNAL_ENTRIES BEGIN INSERT INTO "
                       "JOURNAL_ENTRIES_SEARCH (JOURNAL_ENTRIES_SEARCH, rowid, ENTRYCONTENT) "
                       "VALUES ('delete', OLD.rowid, OLD.ENTRYCONTENT); INSERT INTO "
                       "JOURNAL_ENTRIES_SEARCH (rowid, ENTRYCONTENT) VALUES (NEW.rowid, "
                       "NEW.ENTRYCONTENT); END"),
    };
}

QStringList searchTriggerNames() {
    return {QStringLiteral("JOURNAL_ENTRIES_SEARCH_INSERT"),
            QStringLiteral("JOURNAL_ENTRIES_SEARCH_DELETE"),
            QStringLiteral("JOURNAL_ENTRIES_SEARCH_UPDATE")};
}

bool ensure(SqliteConnection& connection) {
    const QSet<QString> tables = namesOf(connection, QStringLiteral("table"));
    if (!tables.contains(QStringLiteral("JOURNAL_ENTRIES")))
        return false;
    const QSet<QString> columns = entryColumns(connection);
    const QSet<QString> indexes = namesOf(connection, QStringLiteral("index"));
    for (const IndexDefinition& index : indexDefinitions())
        if (!indexes.contains(index.name) && hasColumns(columns, index.columns))
            connection.exec(index.creation);

    if (!columns.contains(QStringLiteral("ENTRYCONTENT")))
        return false;
    const QSet<QString> triggers = namesOf(connection, QStringLiteral("trigger"));
    bool complete = tables.contains(kTable);
    for (const QString& trigger : searchTriggerNames())
        complete = complete && triggers.contains(trigger);
    if (complete)
        return true;
    // Built in one go: the table, its triggers and its contents appear together or not at all.
    connection.exec(QStringLiteral("SAVEPOINT search_index"));
    try {
        for (const QString& statement : searchTableCreations())
            connection.exec(statement);
        connection.exec(QStringLiteral(
            "INSERT INTO JOURNAL_ENTRIES_SEARCH (JOURNAL_ENTRIES_SEARCH) VALUES ('rebuild')"));
        connection.exec(QStringLiteral("RELEASE search_index"));
    } catch (...) {
        connection.exec(QStringLiteral("ROLLBACK TO search_index"));
        connection.exec(QStringLiteral("RELEASE search_index"));
        throw;
    }
    return true;
}

bool narrowsLike(const QString& term) {
    int run = 0;
    for (const QChar c : term) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_')) {
            run = 0;
            continue;
        }
        // A character outside the basic plane is two UTF-16 units but one trigram character.
        if (!c.isLowSurrogate())
            ++run;
        if (run >= 3)
            return true;
    }
    return false;
}

} // namespace searchindex
