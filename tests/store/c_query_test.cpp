/*
 * Checks CQuery, through which statements are run with positional values and rows come back as
 * text or keyed by column name. Each fixture test starts with its own database and a table T whose
 * four columns have different affinities, writes rows with execSql and reads them back through one
 * of the query methods or directly through the fixture. The tests also fix what callers rely on
 * around that: statements run in the order they were issued, and failures arrive as DatabaseError.
 */
#include "store/database_error.h"
#include "support/database_fixture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

// The rewriting works on the bare text and knows nothing of SQL, so a placeholder inside a quoted
// literal changes too. It needs at least one digit, which is why "@p" stays, and it takes only the
// digits, so "email@p2x" becomes "email?x".
TEST(ConvertParamSyntax, rewritesEveryAtPPlaceholderWhateverItsCaseOrNumber) {
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT * FROM T WHERE A = @p1", "SELECT * FROM T WHERE A = ?"},
        {"WHERE A = @P3 AND B = @p12", "WHERE A = ? AND B = ?"},
        {"SELECT '@p7 inside a literal'", "SELECT '? inside a literal'"},
        {"WHERE A = @p", "WHERE A = @p"},
        {"WHERE A = @q1 AND B = ?", "WHERE A = @q1 AND B = ?"},
        {"email@p2x", "email?x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CQuery::_convertParamSyntax(c.sql), QString(c.expected)) << c.sql;
}

class CQueryTest : public ::testing::Test {
protected:
    // Creating T also opens the database, so the application's own tables, such as USER_URLS,
    // exist beside it.
    void SetUp() override {
        runTask(cQ().execSql("CREATE TABLE T (ID TEXT, NUM INTEGER, REALNUM REAL, NOTE TEXT)"));
    }
    CQuery& cQ() { return m_fixture.query(); }
    DatabaseFixture m_fixture;
};

TEST_F(CQueryTest, atPPlaceholderBindsLikeAQuestionMark) {
    // Both values go in as text; ID has text affinity and keeps it, NUM has integer affinity and
    // converts it.
    runTask(cQ().execSql("INSERT INTO T (ID, NUM) VALUES (?, ?)", {QString("42"), QString("7")}));
    const auto withAtP = runTask(cQ().arrayQuery("SELECT NUM FROM T WHERE ID = @p1", {"42"}));
    const auto withMark = runTask(cQ().arrayQuery("SELECT NUM FROM T WHERE ID = ?", {"42"}));
    EXPECT_EQ(withAtP, QList<TextRow>({{"7"}}));
    EXPECT_EQ(withAtP, withMark);
    // Numbers passed as text are stored as integers by the column's affinity.
    EXPECT_EQ(m_fixture.column("SELECT typeof(NUM) FROM T"), QStringList({"integer"}));
}

TEST_F(CQueryTest, placeholdersBindByPositionNotByTheirNumber) {
    // The first placeholder in the text takes the first value whatever its number: @p2 receives
    // "first" and fills ID.
    runTask(cQ().execSql("INSERT INTO T (ID, NOTE) VALUES (@p2, @p1)",
                         {QString("first"), QString("second")}));
    EXPECT_EQ(m_fixture.column("SELECT ID || '/' || NOTE FROM T"), QStringList({"first/second"}));
}

// Only NULL becomes empty text; a stored 0 stays "0".
TEST_F(CQueryTest, textRowsTurnNullIntoEmptyAndNumbersIntoDigits) {
    runTask(cQ().execSql("INSERT INTO T VALUES (NULL, 0, 2.5, 'x')"));
    runTask(cQ().execSql("INSERT INTO T VALUES ('b', -12, 0.1, NULL)"));
    // Ordering by NUM puts the row with -12 first, though it was inserted second.
    const auto rows = runTask(cQ().arrayQuery("SELECT ID, NUM, REALNUM, NOTE FROM T ORDER BY NUM"));
    EXPECT_EQ(rows, QList<TextRow>({{"b", "-12", "0.1", ""}, {"", "0", "2.5", "x"}}));
}

TEST_F(CQueryTest, execSqlBindsEachValueByItsOwnType) {
    runTask(cQ().execSql("INSERT INTO T (ID, NUM, REALNUM, NOTE) VALUES (?, ?, ?, ?)",
                         {QString("t"), qint64(5), 1.5, std::monostate{}}));
    EXPECT_EQ(m_fixture.column("SELECT typeof(ID) || typeof(NUM) || typeof(REALNUM) || "
                               "typeof(NOTE) FROM T"),
              QStringList({"textintegerrealnull"}));
}

TEST_F(CQueryTest, keyedRowsUseUpperCaseNamesAndKeepSqliteTypes) {
    runTask(cQ().execSql("INSERT INTO T VALUES ('a', 3, 1.25, NULL)"));
    // Lower-case names and an alias show that the keys come from the result's column names,
    // upper-cased, and not from the table.
    const auto rows = runTask(cQ().mapQuery("SELECT id AS entryid, num, realnum, note FROM T"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].columns(), QStringList({"ENTRYID", "NUM", "REALNUM", "NOTE"}));
    EXPECT_EQ(std::get<QString>(rows[0].value("ENTRYID")), "a");
    EXPECT_EQ(std::get<qint64>(rows[0].value("NUM")), 3);
    EXPECT_EQ(std::get<double>(rows[0].value("REALNUM")), 1.25);
    // Unlike the text rows above, keyed rows keep NULL apart from an empty text.
    EXPECT_TRUE(isNull(rows[0].value("NOTE")));
}

// X and x become the same key once upper-cased, so the second value replaces the first and the row
// has one entry.
TEST_F(CQueryTest, sameColumnNameTwiceGivesOneKeyWithTheLaterValue) {
    const auto keyed = runTask(cQ().mapQuery("SELECT 'first' AS X, 'second' AS x"));
    ASSERT_EQ(keyed.size(), 1);
    EXPECT_EQ(keyed[0].size(), 1);
    EXPECT_EQ(std::get<QString>(keyed[0].value("X")), "second");
}

TEST_F(CQueryTest, existsAndCountOnEmptyAndFilledTables) {
    EXPECT_FALSE(runTask(cQ().existsQuery("SELECT 1 FROM T WHERE ID = ?", {"a"})));
    // The count comes back as text, and an empty table gives "0" rather than an empty string.
    EXPECT_EQ(runTask(cQ().genQuery()), "0");
    runTask(cQ().execSql("INSERT INTO T (ID) VALUES ('a')"));
    runTask(cQ().execSql("INSERT INTO JOURNAL_ENTRIES (ENTRYID) VALUES ('e1')"));
    EXPECT_TRUE(runTask(cQ().existsQuery("SELECT 1 FROM T WHERE ID = @p1", {"a"})));
    EXPECT_EQ(runTask(cQ().genQuery()), "1");
}

TEST_F(CQueryTest, statementsIssuedWithoutWaitingRunInOrder) {
    // Keeps the tasks alive while none of them has been waited for, so the read below is issued
    // with writes possibly still outstanding.
    std::vector<QCoro::Task<>> pending;
    for (int i = 0; i < 200; ++i)
        pending.push_back(
            cQ().execSql("INSERT INTO T (ID, NUM) VALUES (?, ?)", {QString::number(i), qint64(i)}));
    // A read issued last sees every write issued before it.
    const auto rows = runTask(cQ().arrayQuery("SELECT NUM FROM T ORDER BY rowid"));
    ASSERT_EQ(rows.size(), 200);
    // The rowid order is the order of insertion, so row i has to hold the number i.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(rows[i].first(), QString::number(i));
    // Waiting for each task at the end brings up an error that a write may have met.
    for (auto& task : pending)
        runTask(std::move(task));
}

TEST_F(CQueryTest, errorsReachTheCallerUnchanged) {
    EXPECT_THROW(runTask(cQ().arrayQuery("SELEC nonsense")), DatabaseError);
    EXPECT_THROW(runTask(cQ().execSql("INSERT INTO NOWHERE VALUES (1)")), DatabaseError);
    runTask(cQ().execSql("INSERT INTO USER_URLS (URL_ID) VALUES ('dup')"));
    EXPECT_THROW(runTask(cQ().execSql("INSERT INTO USER_URLS (URL_ID) VALUES ('dup')")),
                 DatabaseError);
    // More values than placeholders is a caller's mistake, not something to drop quietly.
    EXPECT_THROW(runTask(cQ().arrayQuery("SELECT ?", {"a", "b"})), DatabaseError);
    // A second statement in one text would otherwise never run.
    EXPECT_THROW(runTask(cQ().execSql("DELETE FROM T; DROP TABLE T")), DatabaseError);
    // T is still there, so the DROP behind the semicolon did not run.
    EXPECT_EQ(m_fixture.tables().contains("T"), true);
}

} // namespace
