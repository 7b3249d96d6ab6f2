// The typed reminder reader against the text path it replaced (every column as text, then
// reminderFromColumns), over rows holding what other devices and older versions may have stored.
#include "reminders/reminder_reader.h"
#include "store/c_query.h"
#include "store/database_error.h"
#include "support/database_fixture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

// The odd values of each column, as SQL literals. Row i stores the i-th value of every column
// (the shorter lists start again), so every value is read at least once beside others.
struct ColumnValues {
    const char* column;
    // Spliced into the INSERT as written, quotes included, so that numbers, text, blobs and NULL
    // reach the database as different kinds of value.
    std::vector<const char*> literals;
};

// HOUR and WEEKDAYS have 18 values each, the longest lists, and so set the number of rows. The
// tests below address rows by position, so a value inserted in the middle of a list shifts their
// expectations, and a list longer than 18 changes the row count they assert. New values are best
// added at the end of a shorter list.
const std::vector<ColumnValues>& oddValues() {
    static const std::vector<ColumnValues> values = {
        {"TITLE", {"'Rent'", "NULL", "''", "42", "4.25", "X'6869'", "'Ünïcode ✓'", "' padded '"}},
        {"BODY", {"NULL", "''", "'Body'", "7", "X''", "'line\nbreak'"}},
        {"HOUR",
         {"9", "NULL", "''", "' 7 '", "'x'", "3.0", "3.5", "99999999999", "-2147483649",
          "2147483647", "'12abc'", "X'3132'", "'+5'", "1e3", "1e20", "'٣'", "-1", "25"}},
        {"MINUTE", {"0", "59", "'05'", "NULL", "'  '", "60.0", "-0.0", "'0x10'"}},
        {"RECURRENCE_RULE",
         {"'DAILY'", "NULL", "''", "'monthly'", "'MONTHLY_NTH'", "'Once'", "3", "'bogus'"}},
        {"TARGET_YEAR", {"2025", "NULL", "''", "'2026'", "2025.5", "'year'", "4294967296"}},
        {"TARGET_MONTH", {"1", "13", "NULL", "'0'", "' 2'", "-3"}},
        {"TARGET_DAY", {"31", "NULL", "0", "'15 '", "1.0", "X'3331'", "'1e1'"}},
        {"WEEKDAYS",
         {"'1,2,3,4,5'", "NULL", "''", "'1,2,,x'", "','", "'1,,'", "' 1, 2'", "'+1,2'", "'0010,3'",
          "'1234567890'", "'123456789'", "'99999999999'", "'-1,5'", "X'312C32'", "12", "'１,２'",
          "'31,15,0'", "'1;2'"}},
        {"SHIFT_TO_FRIDAY", {"0", "1", "NULL", "''", "'1'", "2", "'yes'", "1.0"}},
        {"SHOW_ON_CALENDAR", {"1", "0", "NULL", "''", "'0 '", "'maybe'", "5", "0.0"}},
        {"IS_ACTIVE", {"1", "0", "NULL", "''", "' 0'", "'off'", "4294967297", "1.5"}},
        {"SYNC_FLAGS", {"'000000000000000'", "'100000000000000'", "NULL", "''", "100"}},
    };
    return values;
}

QStringList insertStatements() {
    std::size_t rows = 0;
    for (const ColumnValues& values : oddValues())
        rows = std::max(rows, values.literals.size());
    QStringList statements;
    for (std::size_t row = 0; row < rows; ++row) {
        QStringList columns{QStringLiteral("REMINDERID")};
        // Two-digit padding makes text order match row order. Without it r10 would sort before r2,
        // and typed[i] would no longer be row i.
        QStringList literals{QStringLiteral("'r%1'").arg(row, 2, 10, QLatin1Char('0'))};
        for (const ColumnValues& values : oddValues()) {
            columns.append(QString::fromLatin1(values.column));
            // The remainder restarts the shorter lists: SHIFT_TO_FRIDAY has 8 values, so row 10
            // takes index 2, its NULL. Some literals are not ASCII, hence fromUtf8 here and not
            // fromLatin1 as for the column names.
            literals.append(QString::fromUtf8(values.literals[row % values.literals.size()]));
        }
        statements.append(
            QStringLiteral("INSERT INTO USER_REMINDERS (%1) VALUES (%2)")
                .arg(columns.join(QStringLiteral(", ")), literals.join(QStringLiteral(", "))));
    }
    return statements;
}

class ReminderReaderTest : public testing::Test {
protected:
    void SetUp() override {
        // The first statement creates the schema; the rows go in through a separate connection.
        runTask(db.query().execSql(QStringLiteral("SELECT 1")));
        db.prepareFile(insertStatements());
    }

    // The condition is the tail of the query, such as WHERE or ORDER BY. It brings its own leading
    // space, because readAsText joins the same string straight onto the select.
    QList<ReminderRecord> readTyped(const QString& condition) {
        return runTask(reminders::readReminders(db.query(), condition));
    }

    // reminderFromColumns is handed the column names beside the row, so the names must stand in
    // the order in which reminderSelect() lists them.
    QList<ReminderRecord> readAsText(const QString& condition) {
        const QList<TextRow> rows =
            runTask(db.query().arrayQuery(reminders::reminderSelect() + condition));
        QList<ReminderRecord> records;
        for (const TextRow& row : rows)
            records.append(reminderFromColumns(reminderRecordColumns(), row));
        return records;
    }

    DatabaseFixture db;
};

// Compares with EXPECT, so one run reports each differing field, and the trace names the row by
// its id. A field added to ReminderRecord needs a line here, or the two paths could differ in it
// unnoticed.
void expectSameRecord(const ReminderRecord& typed, const ReminderRecord& text) {
    SCOPED_TRACE(text.id.toStdString());
    EXPECT_EQ(typed.id, text.id);
    EXPECT_EQ(typed.title, text.title);
    EXPECT_EQ(typed.body, text.body);
    EXPECT_EQ(typed.hour, text.hour);
    EXPECT_EQ(typed.minute, text.minute);
    EXPECT_EQ(typed.rule, text.rule);
    EXPECT_EQ(typed.year, text.year);
    EXPECT_EQ(typed.month, text.month);
    EXPECT_EQ(typed.day, text.day);
    EXPECT_EQ(typed.weekdays, text.weekdays);
    EXPECT_EQ(typed.weekday, text.weekday);
    EXPECT_EQ(typed.shiftToFriday, text.shiftToFriday);
    EXPECT_EQ(typed.showOnCalendar, text.showOnCalendar);
    EXPECT_EQ(typed.isActive, text.isActive);
    EXPECT_EQ(typed.syncFlags, text.syncFlags);
    EXPECT_EQ(typed.nextOccurrence, text.nextOccurrence);
}

TEST_F(ReminderReaderTest, readsEveryOddRowExactlyAsTheTextPathReadsIt) {
    const QString everyRow = QStringLiteral(" ORDER BY REMINDERID");
    const QList<ReminderRecord> typed = readTyped(everyRow);
    const QList<ReminderRecord> text = readAsText(everyRow);
    // Fixing the number, the length of the longest value list, also stops two empty results from
    // passing as equal.
    ASSERT_EQ(typed.size(), 18);
    ASSERT_EQ(typed.size(), text.size());
    for (qsizetype i = 0; i < typed.size(); ++i)
        expectSameRecord(typed[i], text[i]);
}

// A few readings spelled out, so that both paths drifting together would still be caught.
TEST_F(ReminderReaderTest, readsNumbersAsStoredAndOddTextByItsFallbacks) {
    const QList<ReminderRecord> typed = readTyped(QStringLiteral(" ORDER BY REMINDERID"));
    ASSERT_EQ(typed.size(), 18);
    const ReminderRecord& wellFormed = typed[0];
    EXPECT_EQ(wellFormed.hour, 9);
    EXPECT_EQ(wellFormed.rule, "DAILY");
    EXPECT_EQ(wellFormed.weekdays, QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(wellFormed.year, 2025);
    EXPECT_EQ(wellFormed.syncFlags, "000000000000000");

    // Row 1 takes the second literal of each list, which is NULL for TITLE, HOUR, RECURRENCE_RULE,
    // TARGET_YEAR and WEEKDAYS.
    const ReminderRecord& nulls = typed[1];
    EXPECT_EQ(nulls.title, "");
    EXPECT_EQ(nulls.hour, 0);  // NULL hour: midnight
    EXPECT_EQ(nulls.rule, ""); // NULL rule: an unknown rule, not "Once"
    EXPECT_EQ(nulls.year, std::nullopt);
    EXPECT_EQ(nulls.weekdays, QList<int>());
    // The lists for these three flags and for SYNC_FLAGS have their NULL at index 2, hence row 2.
    EXPECT_EQ(typed[2].shiftToFriday, false); // NULL flags: their defaults
    EXPECT_EQ(typed[2].showOnCalendar, true);
    EXPECT_TRUE(typed[2].isActive);
    // A stored NULL reads as empty text, unlike a column absent from the row, for which
    // reminderFromRow fills in fifteen zeros.
    EXPECT_EQ(typed[2].syncFlags, "");

    EXPECT_EQ(typed[3].hour, 7);                            // " 7 "
    // An empty or non-numeric item becomes 1 and keeps its place, so four items stay four.
    EXPECT_EQ(typed[3].weekdays, QList<int>({1, 2, 1, 1})); // "1,2,,x"
    EXPECT_EQ(typed[5].hour, 3);                            // 3.0
    // A real number with no fraction counts as whole, as 3.0 above does, but 3.5 is neither
    // rounded nor cut to 3; it takes the fallback 0.
    EXPECT_EQ(typed[6].hour, 0);                            // 3.5
    EXPECT_EQ(typed[7].hour, 0);                            // 99999999999 is beyond int
    EXPECT_EQ(typed[7].weekdays, QList<int>({1, 2}));       // "+1,2"
    EXPECT_EQ(typed[11].hour, 12);                          // the blob "12"
    // Too large for an int, so the item falls back to 1, just as a non-numeric one does.
    EXPECT_EQ(typed[11].weekdays, QList<int>({1}));         // "99999999999"
}

TEST_F(ReminderReaderTest, bindsItsValuesAndKeepsTheCallersOrder) {
    QList<SqlValue> params;
    params << QStringLiteral("r02") << QStringLiteral("r05");
    // The ids are bound in ascending order and the query asks for descending, so finding r05 first
    // shows that the caller's ORDER BY decides, not the order of the values.
    const QList<ReminderRecord> typed = runTask(reminders::readReminders(
        db.query(), QStringLiteral(" WHERE REMINDERID IN (?, ?) ORDER BY REMINDERID DESC"),
        params));
    ASSERT_EQ(typed.size(), 2);
    EXPECT_EQ(typed[0].id, "r05");
    EXPECT_EQ(typed[1].id, "r02");
}

TEST_F(ReminderReaderTest, aFailingReadReachesTheCaller) {
    // SetUp has already created the table, so dropping it makes the SELECT itself fail.
    db.prepareFile({QStringLiteral("DROP TABLE USER_REMINDERS")});
    // The exception must come out through runTask. An empty list in its place would make a failed
    // read look like a store without reminders.
    EXPECT_THROW(readTyped(QString()), DatabaseError);
}

} // namespace
