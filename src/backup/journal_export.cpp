/*
 * Exports the journal into a folder holding one Markdown file per entry that is not deleted and
 * one JSON backup of the tables. exportOnConnection does the work: it builds everything in a
 * temporary folder beside the destination, inside one read transaction, and renames that folder
 * into place at the end. Entries are read twice, first to learn each file's name and then to write
 * the files with links between them. Cancelling or failing before the rename throws, and the
 * temporary folder is removed with its owner.
 */
#include "backup/journal_export.h"

#include "backup/entry_file_index.h"
#include "backup/entry_file_names.h"
#include "backup/markdown_writer.h"
#include "content/link_address.h"
#include "store/app_database.h"
#include "store/c_query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

namespace journalexport {

namespace {

// The entries exported, in the order their files are named. Both passes read them in this order, so
// each names every entry alike.
const QString kNotDeletedEntries = QStringLiteral(
    " FROM JOURNAL_ENTRIES WHERE ISDELETED IS NOT 1 ORDER BY ENTRYDATE, ENTRYID, rowid");

// For COUNT queries, which give exactly one row with an integer; std::get would throw for a value
// of another kind.
qint64 countOf(SqliteConnection& connection, const QString& sql) {
    Statement statement(connection, sql);
    statement.step();
    return std::get<qint64>(statement.column(0));
}

// The columns of a result, upper-cased, with their positions.
QHash<QString, int> columnPositions(const Statement& statement) {
    QHash<QString, int> positions;
    for (int i = 0; i < statement.columnCount(); ++i)
        positions.insert(statement.columnName(i).toUpper(), i);
    return positions;
}

// A column that this journal does not have reads as empty text, so callers need no check of their
// own. Columns are looked up by their upper-cased names.
QString textOf(const Statement& statement, const QHash<QString, int>& positions,
               const QString& column) {
    const auto found = positions.constFind(column);
    return found == positions.cend() ? QString() : sqlValueToText(statement.column(*found));
}

// A file being written in which each failure becomes a BackupFileError. Call close() when done:
// the destructor also closes the file, but reports no error.
class OutputFile {
public:
    explicit OutputFile(const QString& path)
        : m_file(path) {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail();
    }
    void write(const QByteArray& bytes) {
        // A short write counts as a failure, and so does the -1 that QFile gives on an error.
        if (m_file.write(bytes) != bytes.size())
            fail();
    }
    void write(const std::string& bytes) { write(QByteArray::fromStdString(bytes)); }
    void write(const QString& text) { write(text.toUtf8()); }
    void close() {
        // Bytes may still wait in QFile's buffer, so a full disk can show only now. QFile::close()
        // returns nothing, hence the flush before it.
        if (!m_file.flush())
            fail();
        m_file.close();
    }

private:
    [[noreturn]] void fail() const {
        throw BackupFileError(QStringLiteral("Could not write %1: %2")
                                  .arg(m_file.fileName(), m_file.errorString())
                                  .toStdString());
    }
    QFile m_file;
};

// A read transaction: every statement inside it sees the journal at one moment. It takes no write
// lock, so another program on the same file (the window while the command line exports) is held
// up only when it commits, for as long as SQLite's busy wait allows.
class ReadSnapshot {
public:
    explicit ReadSnapshot(SqliteConnection& connection)
        : m_connection(connection) {
        // A plain BEGIN is deferred in SQLite: the moment that all statements see is fixed by the
        // first read after it.
        m_connection.exec(QStringLiteral("BEGIN"));
    }
    ~ReadSnapshot() {
        // The destructor may run while another exception is on its way, and a second one leaving
        // it would end the program.
        try {
            m_connection.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            // nothing was written, so there is nothing to keep or undo
        }
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    SqliteConnection& m_connection;
};

// Pass one: the file name of every entry, so that links between entries can point at files not
// written yet. Only what names a file is read.
EntryFileIndex entryFileIndex(SqliteConnection& connection, BackupProgress& progress) {
    EntryFileIndex index;
    EntryFileNames namer;
    Statement statement(connection, QStringLiteral("SELECT ENTRYID, ENTRYDATE, ENTRYCONTENT") +
                                        kNotDeletedEntries);
    while (statement.step()) {
        progress.throwIfCancelled();
        const QString id = sqlValueToText(statement.column(0));
        // A name is taken even for an entry without an id, because the second pass writes a file
        // for it too. If two entries share a day and first line and the first has no id, the
        // second must still get "-2"; skipping the first would make links to the second point at
        // the wrong file.
        const QString name = namer.take(
            sqlValueToText(statement.column(1)),
            markdown::firstLineOf(markdown::documentOfContent(sqlValueToText(statement.column(2)))));
        if (!id.isEmpty())
            index.add(id, name);
    }
    index.seal();
    return index;
}

// Pass two: writes one file per entry and returns how many. It must run in the same transaction as
// pass one, or a change between them could shift the numbered names.
qint64 writeEntryFiles(SqliteConnection& connection, const QString& folder,
                       const QString& serverBaseAddress, BackupProgress& progress) {
    const EntryFileIndex fileById = entryFileIndex(connection, progress);
    // Gives the file for a link's address, or nothing when the address names no entry or the entry
    // is not among those exported, such as a deleted one. It refers to the index and the address
    // by reference, so it must not outlive this function.
    const markdown::EntryLinkTarget linkTarget =
        [&](const QString& address) -> std::optional<QString> {
        const std::optional<QString> id = links::linkedEntryId(address, serverBaseAddress);
        return id ? fileById.fileOf(*id) : std::nullopt;
    };

    if (!QDir(folder).mkpath(kEntriesFolder))
        throw BackupFileError(("Could not create the folder " + folder + "/" + kEntriesFolder)
                                  .toStdString());
    const QDir entries(QDir(folder).filePath(kEntriesFolder));
    // All columns are selected and then looked up by name, so a journal that lacks one of them
    // does not make the statement fail.
    Statement statement(connection, QStringLiteral("SELECT *") + kNotDeletedEntries);
    const QHash<QString, int> columns = columnPositions(statement);
    // Reads from the row the statement stands on, so its answers change with each step().
    const auto text = [&](const char* column) {
        return textOf(statement, columns, QString::fromLatin1(column));
    };
    // Names again, as pass one gave them.
    EntryFileNames namer;
    qint64 written = 0;
    while (statement.step()) {
        progress.throwIfCancelled();
        markdown::FrontMatter front;
        front.id = text("ENTRYID");
        front.date = text("ENTRYDATE");
        front.type = text("ENTRY_TYPE");
        front.repeatRule = text("RECURRENCE_RULE");
        front.weekendBehaviour = text("WEEKEND_BEHAVIOR");
        front.hidden = text("ISHIDDEN") == QStringLiteral("1");
        front.pinned = text("IS_PINNED") == QStringLiteral("1");
        front.sharedWith = text("ASSIGNED_TO");
        const RichDocument document = markdown::documentOfContent(text("ENTRYCONTENT"));
        // Called exactly once per row with the same date and first line as in pass one; an extra
        // or missing call would shift the numbers of later names.
        OutputFile file(entries.filePath(namer.take(front.date, markdown::firstLineOf(document))));
        file.write(markdown::frontMatterOf(front) + QLatin1Char('\n') +
                   markdown::bodyOf(document, linkTarget));
        file.close();
        ++written;
        progress.advance();
    }
    return written;
}

// Compact JSON on a single line, with line breaks inside text escaped and other scripts left as
// UTF-8. Bytes that are not valid UTF-8 are replaced by a substitute character, where the default
// setting would throw and end the export.
std::string dumped(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Streams one table: its columns, then each row as it is read.
qint64 writeTable(SqliteConnection& connection, OutputFile& out, const QString& table,
                  BackupProgress& progress) {
    // The table names are this program's own four, never outside input.
    Statement statement(connection, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
    nlohmann::json columns = nlohmann::json::array();
    for (int i = 0; i < statement.columnCount(); ++i)
        columns.push_back(statement.columnName(i).toStdString());
    // Name and columns come before the rows because BackupReader refuses a table whose rows arrive
    // first.
    out.write("{\"name\":" + dumped(table.toStdString()) + ",\"columns\":" + dumped(columns) +
              ",\"rows\":[");
    qint64 rows = 0;
    std::string line;
    while (statement.step()) {
        progress.throwIfCancelled();
        // The separator goes before each row, so none is left over after the last. Two rows give
        // "[", a line "[1,2],", a line "[3,4]" and then "]"; a table without rows gives an empty
        // list.
        line = rows == 0 ? "\n[" : ",\n[";
        for (int i = 0; i < statement.columnCount(); ++i) {
            if (i > 0)
                line += ',';
            line += dumped(backupformat::toJson(statement.column(i)));
        }
        line += ']';
        out.write(line);
        ++rows;
        progress.advance();
    }
    // The std::string is spelled out because a bare literal would fit more than one overload of
    // write().
    out.write(std::string("\n]}"));
    return rows;
}

QList<QPair<QString, qint64>> writeBackup(SqliteConnection& connection, const QString& path,
                                          const QString& exportedAt, BackupProgress& progress) {
    OutputFile out(path);
    // Format and version stand first, so a reader going from start to end can refuse the file
    // before it meets a row.
    out.write("{\"format\":" + dumped(backupformat::kFormatName) +
              ",\"version\":" + std::to_string(backupformat::kVersion) +
              ",\"exportedAt\":" + dumped(exportedAt.toStdString()) + ",\"tables\":[\n");
    QList<QPair<QString, qint64>> counts;
    for (const backupformat::TableKey& key : backupformat::tables()) {
        // The counts are empty only before the first table, so the comma falls between tables.
        if (!counts.isEmpty())
            out.write(std::string(",\n"));
        counts.append({key.table, writeTable(connection, out, key.table, progress)});
    }
    out.write(std::string("\n]}\n"));
    out.close();
    return counts;
}

// The destination may be missing or an empty folder; its parent is made when missing.
void checkDestination(const QString& destination) {
    const QFileInfo info(destination);
    // Hidden and system entries count as content too, so a folder that merely looks empty is
    // refused.
    if (info.exists() && (!info.isDir() || !QDir(destination).isEmpty(QDir::AllEntries |
                                                                       QDir::NoDotAndDotDot |
                                                                       QDir::Hidden | QDir::System)))
        throw BackupFileError(
            ("The folder " + destination + " already exists and is not empty.").toStdString());
    // The parent must exist before the export starts, since the temporary folder is created in it.
    if (!QDir().mkpath(info.absolutePath()))
        throw BackupFileError(
            ("Could not create the folder " + info.absolutePath()).toStdString());
}

} // namespace

// Finds a free name without creating anything: if "Journal" and "Journal (2)" exist, the answer is
// the path of "Journal (3)".
QString unusedFolderIn(const QString& parent, const QString& name) {
    const QDir dir(parent);
    QString candidate = name;
    for (int number = 2; dir.exists(candidate); ++number)
        candidate = name + QStringLiteral(" (%1)").arg(number);
    return dir.filePath(candidate);
}

// Runs the whole export on the calling thread and returns its summary. It throws BackupCancelled
// when the user stopped it and BackupFileError when a file or folder could not be written.
ExportSummary exportOnConnection(SqliteConnection& connection, const ExportOptions& options,
                                 BackupProgress& progress) {
    // Made absolute first, so that the parent and the folder's own name can be taken from it even
    // when a relative path was given.
    const QString destination = QFileInfo(options.destination).absoluteFilePath();
    checkDestination(destination);
    // Placed beside the destination so that the final step is a rename within one parent folder
    // and not a copy. Qt replaces the six X's to make the name unique.
    QTemporaryDir staging(QFileInfo(destination).absolutePath() + QStringLiteral("/.") +
                          QFileInfo(destination).fileName() + QStringLiteral(".partial-XXXXXX"));
    if (!staging.isValid())
        throw BackupFileError(("Could not create a folder beside " + destination + ": " +
                               staging.errorString())
                                  .toStdString());

    ExportSummary summary;
    summary.folder = destination;
    {
        // Every file shows the journal at one moment.
        const ReadSnapshot snapshot(connection);
        // Uses the same filter as the entry passes, so the total fits the steps counted later. IS
        // NOT 1 also keeps rows where ISDELETED is NULL, which "<> 1" would drop.
        qint64 total = countOf(connection, QStringLiteral("SELECT COUNT(*) FROM JOURNAL_ENTRIES "
                                                          "WHERE ISDELETED IS NOT 1"));
        // Total steps are one per entry file plus one per table row: 3 entries and 10 rows give
        // 13. Pass one adds no steps, so progress stays at 0 while it runs, though it can be
        // cancelled.
        for (const backupformat::TableKey& key : backupformat::tables())
            total += countOf(connection, QStringLiteral("SELECT COUNT(*) FROM %1").arg(key.table));
        progress.reset();
        progress.setTotal(total);
        summary.entryFiles =
            writeEntryFiles(connection, staging.path(), options.serverBaseAddress, progress);
        summary.tableRows = writeBackup(connection, QDir(staging.path()).filePath(kBackupFile),
                                        options.exportedAt, progress);
    }

    // The last point at which cancelling has an effect; after this the export is moved into place.
    progress.throwIfCancelled();
    // An existing empty folder has to make way for the rename. rmdir removes only empty folders,
    // so files put there since the check are kept.
    if (QFileInfo::exists(destination))
        QDir().rmdir(destination);
    if (!QDir().rename(staging.path(), destination))
        throw BackupFileError(("Could not move the export into " + destination).toStdString());
    // Only after the rename has succeeded: until then the temporary folder must still be deleted
    // when an exception leaves this function.
    staging.setAutoRemove(false);
    return summary;
}

// Runs the export through the database's run() and waits for its result. The options are moved
// into the task and the progress is shared with it, so both live as long as the work does, while
// the caller can keep its own pointer to read the numbers or cancel.
QCoro::Task<ExportSummary> exportJournal(CQuery* cQ, ExportOptions options,
                                         std::shared_ptr<BackupProgress> progress) {
    auto done = cQ->database().run([options = std::move(options), progress](SqliteConnection& c) {
        return exportOnConnection(c, options, *progress);
    });
    co_return co_await done;
}

} // namespace journalexport
