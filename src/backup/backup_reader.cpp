/*
 * Reads a backup as a stream of parser events and checks its structure on the way, so that no more
 * than one row is held at a time. BackupReader::read opens the file and lets nlohmann::json drive
 * a BackupSax, whose state decides which event may come next. Null, number and text values go
 * through value(), a finished row goes to the visitor together with its table's description, and
 * an event that does not fit throws BackupFileError. Such an error can come after earlier rows
 * were already handed over, so the visitor's side must be ready for a read that ends halfway.
 */
#include "backup/backup_reader.h"

#include <QFile>
#include <QSet>
#include <fstream>
#include <limits>

namespace {

using Json = nlohmann::json;

// Stops the read by an exception, which passes through the parser and out of read(). The parser's
// callbacks therefore either return true or do not return.
[[noreturn]] void refuse(const QString& why) {
    throw BackupFileError(why.toStdString());
}

const QString kNotABackup = QStringLiteral("This file is not a Jotvale backup");

// The reader's position in the file, as a small state machine driven by the parser's events.
class BackupSax {
public:
    // Both arguments are kept as references, so they must outlive the parse; read() passes its own
    // member and parameter, which do.
    BackupSax(const QHash<QString, QStringList>& knownColumns, const BackupReader::RowVisitor& onRow)
        : m_known(knownColumns)
        , m_onRow(onRow) {}

    bool null() { return value(SqlValue{}); }
    bool boolean(bool) { return unexpected(QStringLiteral("a true or false value")); }
    bool number_integer(Json::number_integer_t number) { return value(SqlValue{qint64(number)}); }
    // The parser reports integers without a minus sign here and negative ones through
    // number_integer. The database's integers are signed, so 9223372036854775807 is still accepted
    // and 9223372036854775808 is refused instead of wrapping to a negative number.
    bool number_unsigned(Json::number_unsigned_t number) {
        if (number > static_cast<Json::number_unsigned_t>(std::numeric_limits<qint64>::max()))
            return unexpected(QStringLiteral("a number too large for the database"));
        return value(SqlValue{static_cast<qint64>(number)});
    }
    bool number_float(Json::number_float_t number, const Json::string_t&) {
        return value(SqlValue{double(number)});
    }
    bool string(Json::string_t& text) {
        return value(SqlValue{QString::fromUtf8(text.data(), qsizetype(text.size()))});
    }
    bool binary(Json::binary_t&) { return unexpected(QStringLiteral("binary data")); }

    // An object can open in three places: the file itself, a table in the tables list, or a blob
    // cell within a row.
    bool start_object(std::size_t) {
        switch (m_state) {
        case State::Start:
            m_state = State::TopKey;
            return true;
        case State::Tables:
            // Clears what the previous table left, so that its name or members cannot satisfy the
            // checks for this one.
            m_table = {};
            m_seen.clear();
            m_state = State::TableKey;
            return true;
        case State::Row:
            m_state = State::BlobKey;
            return true;
        default:
            return unexpected(QStringLiteral("an object"));
        }
    }
    bool key(Json::string_t& name) {
        m_key = QString::fromStdString(name);
        if (m_state == State::TopKey) {
            if (m_key != QStringLiteral("format") && m_key != QStringLiteral("version") &&
                m_key != QStringLiteral("exportedAt") && m_key != QStringLiteral("tables"))
                refuse(kNotABackup + QStringLiteral(": it has an unknown member \"%1\".").arg(m_key));
            m_state = State::TopValue;
        } else if (m_state == State::TableKey) {
            if (m_key != QStringLiteral("name") && m_key != QStringLiteral("columns") &&
                m_key != QStringLiteral("rows"))
                refuse(damaged(QStringLiteral("a table has an unknown member \"%1\"").arg(m_key)));
            // With repeats refused, the name and columns cannot change after the rows were checked
            // against them.
            if (m_seen.contains(m_key))
                refuse(damaged(QStringLiteral("a table has \"%1\" twice").arg(m_key)));
            m_seen.insert(m_key);
            m_state = State::TableValue;
        } else if (m_state == State::BlobKey) {
            // A blob cell is an object with the single member "blob". A second member is refused
            // too, because after the value the state is BlobEnd, where no key is accepted.
            if (m_key != QStringLiteral("blob"))
                return unexpected(QStringLiteral("an object"));
            m_state = State::BlobValue;
        } else {
            return unexpected(QStringLiteral("a member name"));
        }
        return true;
    }
    bool end_object() {
        switch (m_state) {
        case State::TopKey:
            // The export time may be absent; the other three members may not.
            if (!m_hasFormat || !m_hasVersion || !m_hasTables)
                refuse(kNotABackup + QStringLiteral(": its format, version or tables are missing."));
            m_state = State::Done;
            return true;
        case State::TableKey:
            // Asking for "rows" alone is enough, since checkTableHeader has already demanded the
            // name and the columns when that list opened.
            if (!m_seen.contains(QStringLiteral("rows")))
                refuse(damaged(QStringLiteral("the table %1 has no rows list").arg(m_table.name)));
            m_state = State::Tables;
            return true;
        case State::BlobEnd:
            // Back to Row, not Rows: the blob was one cell, and more cells of the same row may
            // follow.
            m_state = State::Row;
            return true;
        default:
            return unexpected(QStringLiteral("the end of an object"));
        }
    }
    // Lists are told apart by the state together with the last key. Inside Rows a list opens a new
    // row, and a list inside a row is refused.
    bool start_array(std::size_t) {
        if (m_state == State::TopValue && m_key == QStringLiteral("tables")) {
            m_hasTables = true;
            m_state = State::Tables;
        } else if (m_state == State::TableValue && m_key == QStringLiteral("columns")) {
            m_fileColumns.clear();
            m_state = State::Columns;
        } else if (m_state == State::TableValue && m_key == QStringLiteral("rows")) {
            // Has to run before the first row, because it fills in the columns and positions that
            // the visitor receives with each row.
            checkTableHeader();
            m_state = State::Rows;
        } else if (m_state == State::Rows) {
            m_row.clear();
            m_state = State::Row;
        } else {
            return unexpected(QStringLiteral("a list"));
        }
        return true;
    }
    bool end_array() {
        switch (m_state) {
        case State::Tables:
            m_state = State::TopKey;
            return true;
        case State::Columns:
            m_state = State::TableKey;
            return true;
        case State::Rows:
            m_state = State::TableKey;
            return true;
        case State::Row:
            // Cells have no names and belong to columns by position alone, so a row of two values
            // for three columns cannot be matched up and is refused.
            if (m_row.size() != static_cast<std::size_t>(m_table.columns.size()))
                refuse(damaged(QStringLiteral("a row of %1 has %2 values for %3 columns")
                                   .arg(m_table.name)
                                   .arg(m_row.size())
                                   .arg(m_table.columns.size())));
            // The visitor gets references to buffers that are reused: m_row is cleared when the
            // next row opens, so what is needed longer must be copied.
            m_onRow(m_table, m_row);
            m_state = State::Rows;
            return true;
        default:
            return unexpected(QStringLiteral("the end of a list"));
        }
    }
    // Syntax errors arrive here from the parser. Before the first object opened, the file is taken
    // to be something other than a backup; later, to be a cut or damaged one, and the byte
    // position is given.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        if (m_state == State::Start)
            refuse(kNotABackup + QStringLiteral(": it is not JSON."));
        refuse(QStringLiteral("The backup file is incomplete or damaged: it stops being valid JSON at "
                              "byte %1.")
                   .arg(position));
    }

    bool finished() const { return m_state == State::Done; }

private:
    enum class State {
        Start,
        TopKey,
        TopValue,
        Tables,
        TableKey,
        TableValue,
        Columns,
        Rows,
        Row,
        BlobKey,
        BlobValue,
        BlobEnd,
        Done
    };

    // Puts a reason into the common sentence for damage, so callers pass it without a full stop.
    static QString damaged(const QString& what) {
        return QStringLiteral("The backup file is damaged: ") + what + QLatin1Char('.');
    }

    // For an event that the current state does not allow. It returns bool only so that callbacks
    // can write "return unexpected(...)"; both paths throw.
    bool unexpected(const QString& what) {
        if (m_state == State::Start)
            refuse(kNotABackup + QLatin1Char('.'));
        refuse(damaged(what + QStringLiteral(" stands where it does not belong")));
    }

    // Places one null, number or text according to where the reader stands: a top-level member, a
    // table's name, a column name, a plain cell or the text of a blob.
    bool value(SqlValue cell) {
        switch (m_state) {
        case State::TopValue:
            topValue(cell);
            m_state = State::TopKey;
            return true;
        case State::TableValue:
            // "name" is the one table member with a plain value, so text given for "columns" or
            // "rows" is refused here as well.
            if (m_key != QStringLiteral("name") || !std::holds_alternative<QString>(cell))
                return unexpected(QStringLiteral("the value of \"%1\"").arg(m_key));
            m_table.name = std::get<QString>(cell);
            // The table must exist in this database and also have a key column in the backup
            // format; either one alone is not enough.
            if (!m_known.contains(m_table.name) || backupformat::keyColumnOf(m_table.name).isEmpty())
                refuse(damaged(QStringLiteral("it holds an unknown table \"%1\"").arg(m_table.name)));
            if (m_tablesRead.contains(m_table.name))
                refuse(damaged(QStringLiteral("it holds the table %1 twice").arg(m_table.name)));
            m_tablesRead.insert(m_table.name);
            m_state = State::TableKey;
            return true;
        case State::Columns:
            if (!std::holds_alternative<QString>(cell))
                return unexpected(QStringLiteral("a column name that is not text"));
            m_fileColumns.append(std::get<QString>(cell));
            return true;
        case State::Row:
            m_row.push_back(std::move(cell));
            return true;
        case State::BlobValue: {
            if (!std::holds_alternative<QString>(cell))
                return unexpected(QStringLiteral("a blob that is not text"));
            // Decoding stops at the first invalid character instead of skipping it, so a damaged
            // blob is refused and not restored as different bytes.
            const auto decoded = QByteArray::fromBase64Encoding(
                std::get<QString>(cell).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                refuse(damaged(QStringLiteral("a blob value is not base64")));
            m_row.push_back(SqlValue{*decoded});
            m_state = State::BlobEnd;
            return true;
        }
        default:
            return unexpected(QStringLiteral("a value"));
        }
    }

    // Checks the plain top-level members. It throws on a bad one, so the caller moves on to the
    // next key only after the value was accepted.
    void topValue(const SqlValue& cell) {
        if (m_key == QStringLiteral("format")) {
            if (!std::holds_alternative<QString>(cell) ||
                std::get<QString>(cell) != QLatin1String(backupformat::kFormatName))
                refuse(kNotABackup + QLatin1Char('.'));
            m_hasFormat = true;
        } else if (m_key == QStringLiteral("version")) {
            if (!std::holds_alternative<qint64>(cell))
                refuse(kNotABackup + QStringLiteral(": its version is not a number."));
            const qint64 version = std::get<qint64>(cell);
            // The version has to match exactly: a lower number is refused just like a higher one.
            if (version != backupformat::kVersion)
                refuse(QStringLiteral("This backup has format version %1; this version of Jotvale "
                                      "reads version %2 only.")
                           .arg(version)
                           .arg(backupformat::kVersion));
            m_hasVersion = true;
        } else if (m_key == QStringLiteral("exportedAt")) {
            // The export time is checked for its kind but not kept.
            if (!std::holds_alternative<QString>(cell))
                refuse(damaged(QStringLiteral("its export time is not text")));
        } else {
            // Reached for "tables" when a plain value stands in place of the list.
            unexpected(QStringLiteral("the value of \"%1\"").arg(m_key));
        }
    }

    // Before the rows: the table is named and every column is one of this database's.
    void checkTableHeader() {
        if (m_table.name.isEmpty() || !m_seen.contains(QStringLiteral("columns")))
            refuse(damaged(QStringLiteral("a table lists its rows before its name and columns")));
        // The file's column names are matched without regard to case and replaced by this
        // database's spelling, in the file's order. A file listing "b", "A" against the known
        // columns "A", "B" gives "B", "A", so cell 0 still belongs to "B".
        const QStringList& known = m_known.value(m_table.name);
        m_table.columns.clear();
        for (const QString& column : std::as_const(m_fileColumns)) {
            const auto found = std::find_if(known.cbegin(), known.cend(), [&](const QString& k) {
                return k.compare(column, Qt::CaseInsensitive) == 0;
            });
            if (found == known.cend())
                refuse(QStringLiteral("The backup's table %1 has a column %2 that this journal does "
                                      "not have; it was written by a newer version of Jotvale.")
                           .arg(m_table.name, column));
            // Compared after the mapping, so "a" and "A" in one list count as the same column
            // twice.
            if (m_table.columns.contains(*found))
                refuse(damaged(QStringLiteral("the table %1 lists the column %2 twice")
                                   .arg(m_table.name, column)));
            m_table.columns.append(*found);
        }
        // The key's position is that within the file's order, the same order as the cells of each
        // row.
        m_table.keyIndex = static_cast<int>(
            m_table.columns.indexOf(backupformat::keyColumnOf(m_table.name)));
        if (m_table.keyIndex < 0)
            refuse(damaged(QStringLiteral("the table %1 has no key column").arg(m_table.name)));
        m_table.updatedAtIndex = static_cast<int>(m_table.columns.indexOf(QStringLiteral("UPDATEDAT")));
    }

    const QHash<QString, QStringList>& m_known;
    const BackupReader::RowVisitor& m_onRow;
    // What the next event may be. It starts at Start and reaches Done when the outer object
    // closes.
    State m_state = State::Start;
    // The last member name read, needed because its value arrives as a separate event.
    QString m_key;
    bool m_hasFormat = false;
    bool m_hasVersion = false;
    bool m_hasTables = false;
    // Members met in the current table; emptied when the next table opens.
    QSet<QString> m_seen;
    // Tables met in the whole file. Unlike m_seen it is not emptied between tables.
    QSet<QString> m_tablesRead;
    // Column names as the file spells them, held until checkTableHeader maps them into
    // m_table.columns.
    QStringList m_fileColumns;
    BackupTable m_table;
    std::vector<SqlValue> m_row;
};

} // namespace

BackupReader::BackupReader(QHash<QString, QStringList> knownColumns)
    : m_knownColumns(std::move(knownColumns)) {}

// Each call builds its own BackupSax, so nothing carries over from one file to the next.
void BackupReader::read(const QString& path, const RowVisitor& onRow) const {
    std::ifstream input(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!input)
        refuse(QStringLiteral("Could not open %1.").arg(path));
    BackupSax sax(m_knownColumns, onRow);
    // The parser reads on to the end of the file, so extra text after the closing brace is also
    // reported as an error.
    Json::sax_parse(input, &sax);
    if (!sax.finished())
        refuse(QStringLiteral("The backup file is incomplete or damaged."));
}
