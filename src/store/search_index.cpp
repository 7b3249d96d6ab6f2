#include "store/search_index.h"

#include "store/app_database.h"
#include "store/database_error.h"
#include "store/sqlite_connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <optional>

#include <QHash>
#include <QSet>

namespace searchindex {

namespace {

// SQLite keeps a creation without its "IF NOT EXISTS".
bool madeBy(const QString& kept, const QString& creation) {
    return kept == QString(creation).remove(QStringLiteral("IF NOT EXISTS "));
}

// Replaces an index of the name, if any, in one step: stopped half-way, the file keeps the old.
void createIndex(SqliteConnection& connection, const IndexDefinition& index) {
    Transaction transaction(connection);
    connection.exec(QStringLiteral("DROP INDEX IF EXISTS ") + index.name);
    connection.exec(index.creation);
    transaction.commit();
}

// The objects of the file of a type ("table", "index", "trigger") by name, each with the
// statement it was made by as SQLite keeps it.
QHash<QString, QString> schemaOf(SqliteConnection& connection, const QString& type) {
    Statement statement(connection,
                        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = ?"));
    statement.bindAll({type});
    QHash<QString, QString> objects;
    while (statement.step())
        objects.insert(sqlValueToText(statement.column(0)), sqlValueToText(statement.column(1)));
    return objects;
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
        // The order of every entry list, pinned first, newest first, with what the list's filters
        // and the places of its rows need: those are read from the index alone, never from the
        // rows, whose content can run to many pages each (a million entries: seconds, not tens
        // of seconds from a cold disk).
        {QStringLiteral("JOURNAL_ENTRIES_NEWEST"),
         {QStringLiteral("IS_PINNED"), QStringLiteral("ENTRYDATE"), QStringLiteral("ENTRYID"),
          QStringLiteral("ISHIDDEN"), QStringLiteral("ENTRY_TYPE"), QStringLiteral("SYNC_FLAGS"),
          QStringLiteral("ASSIGNED_TO")},
         QStringLiteral("CREATE INDEX IF NOT EXISTS JOURNAL_ENTRIES_NEWEST ON JOURNAL_ENTRIES "
                        "(IS_PINNED DESC, ENTRYDATE DESC, ENTRYID DESC, ISHIDDEN, ENTRY_TYPE, "
                        "SYNC_FLAGS, ASSIGNED_TO)")},
        // The order alone, for a file that lacks a column of the above (its column patch comes
        // later, and the index above then replaces this one).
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
        // The entries a sync has to send: only those rows are in it, so every sync finds them
        // without reading the whole journal.
        {QStringLiteral("JOURNAL_ENTRIES_DIRTY"),
         {QStringLiteral("ISDIRTY")},
         QStringLiteral("CREATE INDEX IF NOT EXISTS JOURNAL_ENTRIES_DIRTY ON JOURNAL_ENTRIES "
                        "(ISDIRTY) WHERE ISDIRTY = 1")},
    };
}

QStringList searchTableCreations() {
    // A trigger acts on a row only at or below the watermark; a NULL watermark (not started)
    // compares as false, so then none acts.
    const QString built = QStringLiteral("(SELECT BUILT_UPTO FROM JOURNAL_ENTRIES_SEARCH_STATE)");
    return {
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS JOURNAL_ENTRIES_SEARCH USING "
                       "fts5(ENTRYCONTENT, content='JOURNAL_ENTRIES', content_rowid='rowid', "
                       "tokenize='trigram', detail='none', columnsize=0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS JOURNAL_ENTRIES_SEARCH_STATE (BUILT_UPTO "
                       "INTEGER)"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS JOURNAL_ENTRIES_SEARCH_INSERT AFTER INSERT "
                       "ON JOURNAL_ENTRIES WHEN NEW.rowid <= ") +
            built +
            QStringLiteral(" BEGIN INSERT INTO JOURNAL_ENTRIES_SEARCH (rowid, ENTRYCONTENT) "
                           "VALUES (NEW.rowid, NEW.ENTRYCONTENT); END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS JOURNAL_ENTRIES_SEARCH_DELETE AFTER DELETE "
                       "ON JOURNAL_ENTRIES WHEN OLD.rowid <= ") +
            built +
            QStringLiteral(" BEGIN INSERT INTO JOURNAL_ENTRIES_SEARCH (JOURNAL_ENTRIES_SEARCH, "
                           "rowid, ENTRYCONTENT) VALUES ('delete', OLD.rowid, OLD.ENTRYCONTENT); "
                           "END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS JOURNAL_ENTRIES_SEARCH_UPDATE AFTER UPDATE "
                       "OF ENTRYCONTENT ON JOURNAL_ENTRIES WHEN OLD.rowid <= ") +
            built +
            QStringLiteral(" BEGIN INSERT INTO JOURNAL_ENTRIES_SEARCH (JOURNAL_ENTRIES_SEARCH, "
                           "rowid, ENTRYCONTENT) VALUES ('delete', OLD.rowid, OLD.ENTRYCONTENT); "
                           "INSERT INTO JOURNAL_ENTRIES_SEARCH (rowid, ENTRYCONTENT) VALUES "
                           "(NEW.rowid, NEW.ENTRYCONTENT); END"),
    };
}

QStringList searchTriggerNames() {
    return {QStringLiteral("JOURNAL_ENTRIES_SEARCH_INSERT"),
            QStringLiteral("JOURNAL_ENTRIES_SEARCH_DELETE"),
            QStringLiteral("JOURNAL_ENTRIES_SEARCH_UPDATE")};
}

namespace {

// The watermark of a complete index: no rowid is above it.
constexpr qint64 kEverything = std::numeric_limits<qint64>::max();

qint64 countOf(SqliteConnection& connection, const QString& sql, const QList<SqlValue>& params) {
    Statement statement(connection, sql);
    statement.bindAll(params);
    statement.step();
    return std::get<qint64>(statement.column(0));
}

// The watermark; none while nothing is indexed yet.
std::optional<qint64> builtUpTo(SqliteConnection& connection) {
    Statement statement(connection,
                        QStringLiteral("SELECT BUILT_UPTO FROM JOURNAL_ENTRIES_SEARCH_STATE"));
    if (!statement.step())
        return std::nullopt;
    const SqlValue value = statement.column(0);
    if (const qint64* rowid = std::get_if<qint64>(&value))
        return *rowid;
    return std::nullopt;
}

// The first rowid not indexed yet (rows below it are).
qint64 firstUnbuilt(const std::optional<qint64>& watermark) {
    return watermark ? *watermark + 1 : std::numeric_limits<qint64>::min();
}

Readiness readinessOf(const std::optional<qint64>& watermark) {
    return watermark == kEverything ? Readiness::Complete : Readiness::Filling;
}

// Whether every piece of the full-text index is there: the table, its triggers and one state row.
bool isWhole(SqliteConnection& connection, const QHash<QString, QString>& tables) {
    if (!tables.contains(kTable) || !tables.contains(kStateTable))
        return false;
    const QHash<QString, QString> triggers = schemaOf(connection, QStringLiteral("trigger"));
    for (const QString& trigger : searchTriggerNames())
        if (!triggers.contains(trigger))
            return false;
    return countOf(connection, QStringLiteral("SELECT count(*) FROM JOURNAL_ENTRIES_SEARCH_STATE"),
                   {}) == 1;
}

// Every piece made again, the index empty and waiting to be filled.
void recreate(SqliteConnection& connection) {
    connection.exec(QStringLiteral("SAVEPOINT search_index"));
    try {
        for (const QString& trigger : searchTriggerNames())
            connection.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger);
        connection.exec(QStringLiteral("DROP TABLE IF EXISTS JOURNAL_ENTRIES_SEARCH"));
        connection.exec(QStringLiteral("DROP TABLE IF EXISTS JOURNAL_ENTRIES_SEARCH_STATE"));
        for (const QString& statement : searchTableCreations())
            connection.exec(statement);
        connection.exec(
            QStringLiteral("INSERT INTO JOURNAL_ENTRIES_SEARCH_STATE (BUILT_UPTO) VALUES (NULL)"));
        connection.exec(QStringLiteral("RELEASE search_index"));
    } catch (...) {
        connection.exec(QStringLiteral("ROLLBACK TO search_index"));
        connection.exec(QStringLiteral("RELEASE search_index"));
        throw;
    }
}

void setBuiltUpTo(SqliteConnection& connection, qint64 rowid) {
    connection.exec(QStringLiteral("UPDATE JOURNAL_ENTRIES_SEARCH_STATE SET BUILT_UPTO = ?"),
                    {rowid});
}

} // namespace

Readiness prepare(SqliteConnection& connection) {
    const QHash<QString, QString> tables = schemaOf(connection, QStringLiteral("table"));
    if (!tables.contains(QStringLiteral("JOURNAL_ENTRIES")))
        return Readiness::Unavailable;
    const QSet<QString> columns = entryColumns(connection);
    if (!columns.contains(QStringLiteral("ENTRYCONTENT")))
        return Readiness::Unavailable;
    if (!isWhole(connection, tables))
        recreate(connection);
    return readinessOf(builtUpTo(connection));
}

Readiness fillChunk(SqliteConnection& connection, int rows) {
    Transaction transaction(connection);
    const std::optional<qint64> watermark = builtUpTo(connection);
    if (readinessOf(watermark) == Readiness::Complete)
        return Readiness::Complete;
    const qint64 from = firstUnbuilt(watermark);
    // The last row of this chunk; when fewer rows are left, the chunk takes them all and the
    // index is complete, also for rows written later.
    Statement last(connection, QStringLiteral("SELECT rowid FROM JOURNAL_ENTRIES WHERE rowid >= ? "
                                              "ORDER BY rowid LIMIT 1 OFFSET ?"));
    last.bindAll({from, qint64(std::max(rows, 1) - 1)});
    const qint64 upTo = last.step() ? std::get<qint64>(last.column(0)) : kEverything;
    connection.exec(QStringLiteral("INSERT INTO JOURNAL_ENTRIES_SEARCH (rowid, ENTRYCONTENT) "
                                   "SELECT rowid, ENTRYCONTENT FROM JOURNAL_ENTRIES WHERE rowid >= ? "
                                   "AND rowid <= ?"),
                    {from, upTo});
    setBuiltUpTo(connection, upTo);
    transaction.commit();
    return readinessOf(upTo);
}

bool fewLeft(SqliteConnection& connection, int rows) {
    const std::optional<qint64> watermark = builtUpTo(connection);
    if (readinessOf(watermark) == Readiness::Complete)
        return true;
    return countOf(connection,
                   QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM JOURNAL_ENTRIES WHERE "
                                  "rowid >= ? LIMIT ?)"),
                   {firstUnbuilt(watermark), qint64(rows) + 1}) <= rows;
}

QList<IndexDefinition> missingIndexes(SqliteConnection& connection) {
    QList<IndexDefinition> missing;
    if (!schemaOf(connection, QStringLiteral("table")).contains(QStringLiteral("JOURNAL_ENTRIES")))
        return missing;
    const QSet<QString> columns = entryColumns(connection);
    const QHash<QString, QString> indexes = schemaOf(connection, QStringLiteral("index"));
    const QList<IndexDefinition> definitions = indexDefinitions();
    // Of the definitions of a name, the first whose columns the file has holds. An index of the
    // name in the form of a later definition (a lesser one, as earlier versions made it) is made
    // again; one in a form this version does not know, perhaps a later version's, is kept.
    QSet<QString> decided;
    for (qsizetype i = 0; i < definitions.size(); ++i) {
        const IndexDefinition& index = definitions[i];
        if (decided.contains(index.name) || !hasColumns(columns, index.columns))
            continue;
        decided.insert(index.name);
        const auto kept = indexes.constFind(index.name);
        if (kept == indexes.constEnd()) {
            missing.append(index);
            continue;
        }
        const bool inALesserForm =
            std::any_of(definitions.begin() + i + 1, definitions.end(),
                        [&](const IndexDefinition& lesser) {
                            return lesser.name == index.name && madeBy(*kept, lesser.creation);
                        });
        if (inALesserForm)
            missing.append(index);
    }
    return missing;
}

bool atMostEntries(SqliteConnection& connection, int rows) {
    return countOf(connection,
                   QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM JOURNAL_ENTRIES LIMIT ?)"),
                   {qint64(rows) + 1}) <= rows;
}

bool createIndexes(SqliteConnection& connection, const QList<IndexDefinition>& indexes,
                   const std::function<bool()>& giveWay) {
    for (const IndexDefinition& index : indexes) {
        try {
            const InterruptWhen interrupt(connection, giveWay);
            createIndex(connection, index);
        } catch (const DatabaseError& error) {
            // Rolled back whole; made again from the start the next time.
            if (error.code() == SQLITE_INTERRUPT)
                return false;
            throw;
        }
    }
    return true;
}

Readiness prepareAndFill(SqliteConnection& connection) {
    for (const IndexDefinition& index : missingIndexes(connection))
        createIndex(connection, index);
    const Readiness readiness = prepare(connection);
    if (readiness != Readiness::Filling)
        return readiness;
    Transaction transaction(connection);
    connection.exec(QStringLiteral(
        "INSERT INTO JOURNAL_ENTRIES_SEARCH (JOURNAL_ENTRIES_SEARCH) VALUES ('rebuild')"));
    setBuiltUpTo(connection, kEverything);
    transaction.commit();
    return Readiness::Complete;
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
