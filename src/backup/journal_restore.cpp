/*
 * Merges the rows of a backup into the journal database, one row at a time. The reader hands each
 * row to one visitor, which looks the row up by its id, compares the two update times as text and
 * inserts, overwrites or leaves the row, counting the outcome per table. Planning and applying run
 * this same merge and differ in how the transaction ends: planning lets it go uncommitted,
 * applying commits it. The coroutine versions send either one to the database as a job, and the
 * summary then turns its counts into totals and display lines.
 */
#include "backup/journal_restore.h"

#include "backup/backup_reader.h"
#include "store/app_database.h"
#include "store/c_query.h"

#include <map>

namespace journalrestore {

namespace {

QString tableTitle(const QString& table) {
    if (table == QStringLiteral("JOURNAL_ENTRIES"))
        return QStringLiteral("Entries");
    if (table == QStringLiteral("USER_REMINDERS"))
        return QStringLiteral("Reminders");
    if (table == QStringLiteral("USER_URLS"))
        return QStringLiteral("Quick links");
    // Any name not matched above ends up here too, so a further table would need its own case to
    // get its own title.
    return QStringLiteral("Virtual notebooks");
}

QHash<QString, QStringList> columnsOfDatabase(SqliteConnection& connection) {
    QHash<QString, QStringList> known;
    for (const backupformat::TableKey& key : backupformat::tables()) {
        // PRAGMA takes no bound parameters; the names are this program's own four tables.
        Statement info(connection, QStringLiteral("PRAGMA table_info(%1)").arg(key.table));
        QStringList columns;
        // Column 1 of a table_info row is the column's name. Upper case makes it match the
        // literals used below, such as "ISDIRTY", whatever case the schema was written in.
        while (info.step())
            columns.append(sqlValueToText(info.column(1)).toUpper());
        known.insert(key.table, columns);
    }
    return known;
}

// The text "null" is matched exactly, in lower case; an id that merely contains it remains usable.
bool hasUsableKey(const SqlValue& key) {
    const QString text = sqlValueToText(key);
    return !isNull(key) && !text.isEmpty() && text != QStringLiteral("null");
}

// The statements of one table, made for the column list the backup gives it.
struct TableStatements {
    std::unique_ptr<Statement> find;
    std::unique_ptr<Statement> insert;
    std::unique_ptr<Statement> update;
    std::unique_ptr<Statement> keepDate; // entries only: undoes the insert trigger's date change
    int dirtyIndex = -1;                 // ISDIRTY among the backup's columns, or -1
};

// Lives for one merge and gathers its counts and prepared statements. It opens no transaction
// itself, so the caller must hold one around all visits.
class Merger {
public:
    Merger(SqliteConnection& connection, BackupProgress& progress)
        : m_connection(connection)
        , m_progress(progress) {}

    void visit(const BackupTable& table, const std::vector<SqlValue>& row) {
        m_progress.throwIfCancelled();
        TableRestoreCounts& counts = countsOf(table.name);
        const SqlValue& key = row[table.keyIndex];
        // Counted before the key check, so skipped rows move the progress forward as well.
        m_progress.advance();
        if (!hasUsableKey(key)) {
            ++counts.skipped;
            return;
        }
        TableStatements& statements = statementsOf(table);
        // SQLite accepts new bindings only after a stepped statement is reset, and this one is
        // reused for each row of the table.
        statements.find->reset();
        statements.find->bind(1, key);
        // The lookup also sees rows written earlier in this merge. If one new id comes twice, the
        // first copy counts as added and the second is compared with it, ending as changed or
        // unchanged.
        if (!statements.find->step()) {
            ++counts.added;
            insert(table, statements, row);
            return;
        }
        const QString here = comparableTime(sqlValueToText(statements.find->column(0)));
        // A backup without an UPDATEDAT column yields an empty text here, which is never greater
        // than another, so rows already present are kept.
        const QString backup =
            table.updatedAtIndex < 0 ? QString()
                                     : comparableTime(sqlValueToText(row[table.updatedAtIndex]));
        // Strictly later only: on equal times the row in the journal wins.
        // "2024-05-01T10:00:00.900Z" against "2024-05-01 10:00:00" compares equal and counts as
        // unchanged.
        if (backup > here) {
            ++counts.changed;
            update(table, statements, row);
        } else {
            ++counts.unchanged;
        }
    }

    RestoreSummary summary() const { return m_summary; }

private:
    // A table gets its entry with its first row, so one without rows does not appear in the
    // summary. The reference points into the list and may dangle after a later append; use it only
    // within the current visit.
    TableRestoreCounts& countsOf(const QString& table) {
        for (TableRestoreCounts& counts : m_summary.tables) {
            if (counts.table == table)
                return counts;
        }
        m_summary.tables.append(TableRestoreCounts{table});
        return m_summary.tables.last();
    }

    // Prepared on the table's first usable row and then reused, with `find` marking that this was
    // done. The column list must therefore stay the same for all rows of a table.
    TableStatements& statementsOf(const BackupTable& table) {
        TableStatements& statements = m_statements[table.name];
        if (statements.find)
            return statements;
        // Every name in these statements is one of this database's own columns (the reader maps
        // the backup's names onto them); the values are bound.
        const QString key = table.columns[table.keyIndex];
        statements.find = std::make_unique<Statement>(
            m_connection,
            QStringLiteral("SELECT UPDATEDAT FROM %1 WHERE %2 = ?").arg(table.name, key));
        statements.dirtyIndex = static_cast<int>(table.columns.indexOf(QStringLiteral("ISDIRTY")));
        QStringList names = table.columns;
        // Appended last, which is where bindRow() puts the extra value. Columns ENTRYID and
        // UPDATEDAT become "(ENTRYID,UPDATEDAT,ISDIRTY) VALUES (?,?,?)".
        if (statements.dirtyIndex < 0)
            names.append(QStringLiteral("ISDIRTY"));
        const QString placeholders = QStringList(names.size(), QStringLiteral("?")).join(',');
        statements.insert = std::make_unique<Statement>(
            m_connection, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table.name, names.join(','), placeholders));
        QStringList assignments;
        for (const QString& name : std::as_const(names))
            assignments.append(name + QStringLiteral(" = ?"));
        // The key's placeholder follows those of the assignments: with three names it is parameter
        // 4, the position bindRow() returns.
        statements.update = std::make_unique<Statement>(
            m_connection, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                              .arg(table.name, assignments.join(','), key));
        if (table.name == QStringLiteral("JOURNAL_ENTRIES") &&
            table.columns.contains(QStringLiteral("ENTRYDATE")))
            statements.keepDate = std::make_unique<Statement>(
                m_connection,
                QStringLiteral("UPDATE JOURNAL_ENTRIES SET ENTRYDATE = ? WHERE ENTRYID = ?"));
        return statements;
    }

    // Binds the row's values, ISDIRTY as 1, from position 1 on; returns the next free position.
    static int bindRow(Statement& statement, const TableStatements& statements,
                       const std::vector<SqlValue>& row) {
        // SQLite numbers parameters from 1. Three columns including ISDIRTY fill positions 1 to 3
        // and return 4; three without it put the flag at 4 and return 5.
        int position = 1;
        for (std::size_t i = 0; i < row.size(); ++i, ++position)
            statement.bind(position, static_cast<int>(i) == statements.dirtyIndex
                                         ? SqlValue{qint64(1)}
                                         : row[i]);
        if (statements.dirtyIndex < 0)
            statement.bind(position++, SqlValue{qint64(1)});
        return position;
    }

    void insert(const BackupTable& table, TableStatements& statements,
                const std::vector<SqlValue>& row) {
        statements.insert->reset();
        bindRow(*statements.insert, statements, row);
        statements.insert->step();
        if (statements.keepDate) {
            // Cannot be -1, because `keepDate` is made only when the backup has this column.
            const int dateIndex = static_cast<int>(table.columns.indexOf(QStringLiteral("ENTRYDATE")));
            statements.keepDate->reset();
            statements.keepDate->bind(1, row[dateIndex]);
            statements.keepDate->bind(2, row[table.keyIndex]);
            statements.keepDate->step();
        }
    }

    void update(const BackupTable& table, TableStatements& statements,
                const std::vector<SqlValue>& row) {
        statements.update->reset();
        const int next = bindRow(*statements.update, statements, row);
        statements.update->bind(next, row[table.keyIndex]);
        statements.update->step();
    }

    SqliteConnection& m_connection;
    BackupProgress& m_progress;
    RestoreSummary m_summary;
    // A std::map keeps references to its elements valid while others are added, which
    // statementsOf() relies on when it returns one.
    std::map<QString, TableStatements> m_statements;
};

// Merges inside the caller's transaction.
RestoreSummary merge(SqliteConnection& connection, const QString& path, BackupProgress& progress) {
    const BackupReader reader(columnsOfDatabase(connection));
    Merger merger(connection, progress);
    reader.read(path, [&](const BackupTable& table, const std::vector<SqlValue>& row) {
        merger.visit(table, row);
    });
    return merger.summary();
}

} // namespace

// "2024-05-01T10:00:00.123Z" becomes "2024-05-01 10:00:00". With fixed-width fields from year to
// second, plain text order is then time order.
QString comparableTime(const QString& updatedAt) {
    QString time = updatedAt;
    const qsizetype t = time.indexOf(QLatin1Char('T'));
    if (t >= 0)
        time[t] = QLatin1Char(' ');
    time.remove(QLatin1Char('Z'));
    const qsizetype fraction = time.indexOf(QLatin1Char('.'));
    if (fraction >= 0)
        time.truncate(fraction);
    return time;
}

RestoreSummary planOnConnection(SqliteConnection& connection, const QString& path,
                                BackupProgress& progress) {
    progress.reset();
    // The merge itself, undone when the transaction goes: so the counts are what the apply will do,
    // a backup that holds one id twice included.
    const Transaction undone(connection);
    return merge(connection, path, progress);
}

RestoreSummary applyOnConnection(SqliteConnection& connection, const QString& path,
                                 BackupProgress& progress) {
    // Taken before reset() and put back after it, so that a total already known to this progress
    // object survives the reset.
    const qint64 total = progress.total();
    progress.reset();
    progress.setTotal(total);
    Transaction transaction(connection);
    RestoreSummary summary = merge(connection, path, progress);
    // The last point where a cancel still counts: one that arrives after the final row leaves the
    // transaction uncommitted, while one after the commit changes nothing.
    progress.throwIfCancelled();
    transaction.commit();
    return summary;
}

// The job holds its own path and a share of `progress`, so both outlive the caller's copies while
// it runs. `cQ` is not used after the wait.
QCoro::Task<RestoreSummary> planRestore(CQuery* cQ, QString path,
                                        std::shared_ptr<BackupProgress> progress) {
    auto done = cQ->database().run([path = std::move(path), progress](SqliteConnection& c) {
        return planOnConnection(c, path, *progress);
    });
    co_return co_await done;
}

QCoro::Task<RestoreSummary> applyRestore(CQuery* cQ, QString path,
                                         std::shared_ptr<BackupProgress> progress) {
    auto done = cQ->database().run([path = std::move(path), progress](SqliteConnection& c) {
        return applyOnConnection(c, path, *progress);
    });
    co_return co_await done;
}

} // namespace journalrestore

// Each visited row raises exactly one of the four counts, so the sum counts no row twice.
qint64 RestoreSummary::rowsRead() const {
    qint64 rows = 0;
    for (const TableRestoreCounts& counts : tables)
        rows += counts.added + counts.changed + counts.unchanged + counts.skipped;
    return rows;
}

// Unchanged and skipped rows do not matter here, and a summary without tables also gives true.
bool RestoreSummary::changesNothing() const {
    for (const TableRestoreCounts& counts : tables) {
        if (counts.added > 0 || counts.changed > 0)
            return false;
    }
    return true;
}

QStringList RestoreSummary::lines(bool applied) const {
    QStringList lines;
    for (const TableRestoreCounts& counts : tables) {
        QString line = journalrestore::tableTitle(counts.table) + QStringLiteral(": ") +
                       QString::number(counts.added) +
                       (applied ? QStringLiteral(" added, ") : QStringLiteral(" to add, ")) +
                       QString::number(counts.changed) +
                       (applied ? QStringLiteral(" changed, ") : QStringLiteral(" to change, ")) +
                       QString::number(counts.unchanged) + QStringLiteral(" already up to date");
        if (counts.skipped > 0)
            line += QStringLiteral(", %1 skipped without an id").arg(counts.skipped);
        lines.append(line);
    }
    return lines;
}
