/*
 * Builds and reads the journal database that the export and restore tests work on. The constructor
 * brings the schema to the state the inserts need, fillWithEveryForm writes rows that mix value
 * shapes, and rowsOf turns stored rows into comparable text. Writes go through query() by way of
 * exec, while reads open a second connection to the same file and so see only what was committed.
 * The free functions at the end run the export, plan and restore tasks with runTask, and errors
 * thrown by those tasks reach the calling test.
 */
#include "backup_fixture.h"

#include "backup/backup_format.h"
#include "store/schema_repair.h"
#include "support/run_task.h"

using testsupport::runTask;

// The column comes first because fillWithEveryForm names IS_PINNED in its insert, which would fail
// without it. The triggers are created before a test can add rows, so a fill and a restore both
// insert with them in place.
BackupDatabase::BackupDatabase() {
    exec(QStringLiteral("ALTER TABLE JOURNAL_ENTRIES ADD COLUMN IS_PINNED INTEGER DEFAULT 0"));
    exec(schemarepair::kCreateFixBlankIdTrigger);
    exec(schemarepair::kCreateAppendTimeTrigger);
}

void BackupDatabase::exec(const QString& sql, const QList<SqlValue>& params) {
    runTask(query().execSql(sql, params));
}

QStringList BackupDatabase::rowsOf(const QString& table, bool withDirty) const {
    SqliteConnection connection(databasePath());
    // A table name cannot be bound as an SQL parameter, so it is put into the text. Sorting by the
    // key makes two databases comparable even if their rows were inserted in different orders.
    Statement statement(connection, QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                        .arg(table, backupformat::keyColumnOf(table)));
    QStringList rows;
    while (statement.step()) {
        QStringList cells;
        for (int i = 0; i < statement.columnCount(); ++i) {
            // A restore marks its rows dirty whatever the source held, so a comparison of source
            // and copy has to leave this column out.
            if (!withDirty && statement.columnName(i) == QStringLiteral("ISDIRTY"))
                continue;
            const SqlValue value = statement.column(i);
            QString cell = statement.columnName(i) + QLatin1Char('=');
            // The tag keeps values apart that print alike: the integer 1 gives "i:1" and the text
            // 1 gives "t:1". Seventeen significant digits are enough to tell any two doubles
            // apart, and hex shows the zero and unprintable bytes of a blob.
            if (const auto* integer = std::get_if<qint64>(&value))
                cell += QStringLiteral("i:") + QString::number(*integer);
            else if (const auto* real = std::get_if<double>(&value))
                cell += QStringLiteral("r:") + QString::number(*real, 'g', 17);
            else if (const auto* text = std::get_if<QString>(&value))
                cell += QStringLiteral("t:") + *text;
            else if (const auto* blob = std::get_if<QByteArray>(&value))
                cell += QStringLiteral("b:") + QString::fromLatin1(blob->toHex());
            else
                cell += QStringLiteral("null");
            cells.append(cell);
        }
        rows.append(table + QStringLiteral(": ") + cells.join(QStringLiteral(" | ")));
    }
    return rows;
}

QStringList BackupDatabase::allRows(bool withDirty) const {
    QStringList rows;
    for (const backupformat::TableKey& key : backupformat::tables())
        rows += rowsOf(key.table, withDirty);
    return rows;
}

namespace {

// Delta content in every form the editor and other devices write.
const char* const kContents[] = {
    R"([{"insert":"Plain first line\n"}])",
    R"([{"insert":"bold","attributes":{"bold":true}},{"insert":" italic","attributes":{"italic":true}},)"
    R"({"insert":" red","attributes":{"color":"#FFFF0000"}},{"insert":"\n"}])",
    R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"b"},)"
    R"({"insert":"\n","attributes":{"list":"ordered"}},{"insert":"c"},)"
    R"({"insert":"\n","attributes":{"list":"checked"}},{"insert":"d"},)"
    R"({"insert":"\n","attributes":{"list":"unchecked"}}])",
    R"([{"insert":"to entry","attributes":{"link":"https://sync.example.org/entry/1000000000000001"}},)"
    R"({"insert":" and "},{"insert":"web","attributes":{"link":"example.com"}},{"insert":"\n"}])",
    R"([{"insert":{"image":"https://x.org/p.png"}},{"insert":{"video":"v"},"attributes":{"width":"3"}},)"
    R"({"insert":"x","attributes":{"underline":true,"font":{"family":"serif"}},"future":[1,2]},)"
    R"({"insert":"\n","attributes":{"header":1}}])",
    "[Alarm: 09:00] plain text from another device\r\nsecond line",
    "[{\"insert\": broken",
    "",
    "Unicode: caf\u00e9 \xF0\x9F\x93\x9D # * _ ` < > &",
};

const char* const kRules[] = {"NONE", "", "null", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
const char* const kDates[] = {"2025-03-01 09:15:02", "2025-03-02", "2025-03-03 00:00:00",
                              "2025-03-04T10:20:30.000Z"};
const char* const kUpdatedAts[] = {"2025-03-01T09:15:02", "2025-03-01 09:15:02",
                                   "2025-03-01T10:20:30.123Z"};
const char* const kReminderRules[] = {"ONCE",    "DAILY",       "WEEKDAYS", "WEEKLY",
                                      "MONTHLY", "MONTHLY_NTH", "YEARLY"};

SqlValue text(const char* value) {
    return QString::fromUtf8(value);
}

} // namespace

void BackupDatabase::fillWithEveryForm() {
    // One transaction for the whole fill, so that it takes one write to disk.
    exec(QStringLiteral("BEGIN"));
    const QString insertEntry = QStringLiteral(
        "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, ISHIDDEN, UPDATEDAT, "
        "ISDIRTY, ENTRY_TYPE, RECURRENCE_RULE, WEEKEND_BEHAVIOR, ASSIGNED_TO, PARENT_ENTRY_ID, "
        "ISDELETED, SYNC_FLAGS, IS_PINNED) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    int number = 0;
    // Nine contents times seven rules give 63 rows, with ids 1000000000000001 to 1000000000000063.
    // Most other columns cycle with lengths that share no factor with 7, so a rule meets changing
    // values as the content changes. Row 12, for example, has the second content, the rule WEEKLY,
    // the first date, the first UPDATEDAT, ISDIRTY 0 and a NULL ASSIGNED_TO.
    for (const char* content : kContents) {
        for (const char* rule : kRules) {
            ++number;
            const SqlValue flags = number % 5 == 0   ? SqlValue{}
                                   : number % 5 == 1 ? text("100000000000000")
                                   : number % 5 == 2 ? text("010101010101010")
                                                     : text("000000000000000");
            // Tests rely on this layout: row 1 is not deleted and has UPDATEDAT 2025-03-01
            // 09:15:02, and changing a divisor moves such values to other rows. Every sixth row
            // names row 2 as its parent. IS_PINNED falls on every seventh row, which is also the
            // length of kRules, so the pinned rows are YEARLY ones.
            exec(insertEntry,
                 {QString::number(1000000000000000 + number), text(content),
                  text(kDates[number % 4]), qint64(number % 2), text(kUpdatedAts[number % 3]),
                  qint64(number % 3 == 0 ? 0 : 1), qint64(number % 4 == 3 ? 1 : number % 2),
                  number % 11 == 0 ? SqlValue{} : text(rule), qint64(number % 3),
                  number % 4 == 0 ? SqlValue{} : text(number % 4 == 1 ? "" : "Ann"),
                  number % 6 == 0 ? text("1000000000000002") : text(""), qint64(number % 9 == 0),
                  flags, qint64(number % 7 == 0)});
        }
    }
    // A server id in the other stored forms.
    exec(insertEntry, {text("legacy_fallback_123456"), text("legacy"), text("2024-01-01 08:00:00"),
                       qint64(0), SqlValue{}, qint64(0), qint64(0), text("NONE"), qint64(0),
                       SqlValue{}, SqlValue{}, qint64(0), text("000000000000000"), qint64(0)});

    const QString insertReminder = QStringLiteral(
        "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, RECURRENCE_RULE, "
        "TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, "
        "IS_ACTIVE, UPDATEDAT, ISDIRTY, ISDELETED, SYNC_FLAGS) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    int reminder = 0;
    for (const char* rule : kReminderRules) {
        ++reminder;
        // TARGET_YEAR holds the integer 2025 in odd rows and a text in even ones, so one column
        // carries two storage classes. Minutes run from 7 to 49 and months from 2 to 8; a ninth
        // rule would push the minute to 63. Only the third reminder is deleted.
        exec(insertReminder,
             {QString::number(2000000000000000 + reminder), text("Title"), text("Body \"quoted\""),
              qint64(reminder), qint64(reminder * 7), text(rule),
              reminder % 2 ? SqlValue{qint64(2025)} : text(""), qint64(reminder % 12 + 1),
              qint64(reminder), text(reminder % 2 ? "1,3,5" : ""), qint64(reminder % 2),
              qint64(1 - reminder % 2), qint64(1), text("2025-03-01T09:00:00"),
              qint64(reminder % 2), qint64(reminder == 3), text("100000000000000")});
    }

    exec(QStringLiteral("INSERT INTO USER_URLS (URL_ID, TITLE, URL, UPDATEDAT, ISDIRTY, ISDELETED) "
                        "VALUES ('3000000000000001', 'Docs', 'https://docs.example.org', "
                        "'2025-03-01T09:00:00', 1, 0), ('3000000000000002', 'Old', 'old.example', "
                        "NULL, 0, 1)"));
    exec(QStringLiteral("INSERT INTO VIRTUAL_NOTEBOOKS (NOTEBOOK_ID, NAME, QUERY_PAYLOAD, ICON, "
                        "SORT_ORDER, UPDATEDAT, ISDIRTY, ISDELETED) VALUES (?,?,?,?,?,?,?,?)"),
         {text("4000000000000001"), text("Work"), text(R"({"searchTerm":"work","type":1})"),
          text(""), qint64(0), text("2025-03-01T09:00:00"), qint64(1), qint64(0)});
    // Storage classes no writer of this program uses are kept too.
    exec(QStringLiteral("INSERT INTO VIRTUAL_NOTEBOOKS (NOTEBOOK_ID, NAME, QUERY_PAYLOAD, ICON, "
                        "SORT_ORDER, UPDATEDAT) VALUES (?,?,?,?,?,?)"),
         {text("4000000000000002"), text("Odd"), SqlValue{}, QByteArray("\x00\x01\xFFicon", 7),
          2.5, text("2025-03-01T09:00:00")});
    // Until this runs, rowsOf does not see the filled rows, because it reads through another
    // connection.
    exec(QStringLiteral("COMMIT"));
}

// Only a cancellation made before the call counts: it is copied into a progress object of its own,
// so cancelling `progress` later does not stop this export. The time in the options is a fixed
// text and not the clock, so repeated exports do not differ by it.
ExportSummary exportTo(BackupDatabase& database, const QString& destination,
                       BackupProgress* progress) {
    auto own = std::make_shared<BackupProgress>();
    if (progress && progress->isCancelled())
        own->cancel();
    ExportOptions options{destination, kServerBase, QStringLiteral("2026-12-15T20:00:00Z")};
    return runTask(journalexport::exportJournal(&database.query(), options, own));
}

// Counts what restoreFrom would do with the same file and leaves the rows alone. A refused file
// ends in a BackupFileError, which passes through runTask to the caller.
RestoreSummary planFrom(BackupDatabase& database, const QString& backupFile) {
    return runTask(journalrestore::planRestore(&database.query(), backupFile,
                                               std::make_shared<BackupProgress>()));
}

RestoreSummary restoreFrom(BackupDatabase& database, const QString& backupFile) {
    return runTask(journalrestore::applyRestore(&database.query(), backupFile,
                                                std::make_shared<BackupProgress>()));
}
