#include "store/recurrence_rule.h"
#include "support/database_fixture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

// Rules as rows may hold them; an absent value stands for SQL NULL.
const struct {
    std::optional<QString> rule;
    bool repeating;
} kRules[] = {
    {std::nullopt, false},
    {QStringLiteral("NONE"), false},
    {QStringLiteral("null"), false},
    {QStringLiteral("DAILY"), true},
    {QStringLiteral("WEEKLY"), true},
    {QStringLiteral("MONTHLY"), true},
    // Only the exact texts mean "no rule".
    {QStringLiteral("none"), true},
    {QStringLiteral("NULL"), true},
    {QStringLiteral(" NONE"), true},
};

TEST(RepeatingRule, predicateDecidesEveryRule) {
    for (const auto& c : kRules) {
        const QString rule = c.rule.value_or(QString()); // NULL reads as the empty text
        EXPECT_EQ(encodings::isRepeatingRule(rule), c.repeating) << rule.toStdString();
    }
    EXPECT_FALSE(encodings::isRepeatingRule(QStringLiteral("")));
}

TEST(RepeatingRule, sqlFragmentKeepsTheRowsThePredicateCallsRepeating) {
    DatabaseFixture fixture;
    CQuery& cQ = fixture.query();
    runTask(cQ.execSql("CREATE TABLE RULES (ID TEXT, RECURRENCE_RULE TEXT)"));
    QStringList predicateKeeps;
    int id = 0;
    for (const auto& c : kRules) {
        const QString rowId = QString::number(id++);
        const SqlValue rule = c.rule ? SqlValue(*c.rule) : SqlValue(std::monostate{});
        runTask(cQ.execSql("INSERT INTO RULES (ID, RECURRENCE_RULE) VALUES (?, ?)",
                           {SqlValue(rowId), rule}));
        if (encodings::isRepeatingRule(c.rule.value_or(QString())))
            predicateKeeps.append(rowId);
    }
    // The empty text is the one rule the two read differently: the statement counts it.
    runTask(cQ.execSql("INSERT INTO RULES (ID, RECURRENCE_RULE) VALUES ('empty', '')"));

    const QStringList sqlKeeps =
        fixture.column("SELECT ID FROM RULES WHERE " + encodings::kRepeatingRuleSql +
                       " AND ID != 'empty' ORDER BY rowid");
    EXPECT_EQ(sqlKeeps, predicateKeeps);
    EXPECT_EQ(fixture.column("SELECT ID FROM RULES WHERE ID = 'empty' AND " +
                             encodings::kRepeatingRuleSql),
              QStringList({"empty"}));
}

} // namespace
