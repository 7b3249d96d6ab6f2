/*
 * Exercises saving and hiding journal entries and the ids given to new ones. The save and hide
 * tests seed rows or triggers with SQL, call the service and mostly read the table back as text,
 * so they check what was stored. The stamp 2025-03-01T10:20:30 comes from a clock that stands
 * still, not from the machine's. The two writes report failure differently: a save answers false,
 * while a hide throws.
 */
#include "sync_fixture.h"

#include <QRegularExpression>

namespace {

using testsupport::runTask;

class JournalEntries : public SyncTest {
protected:
    // Callers compare the values by position, so a column added here changes their lists too. A
    // missing row gives "<no row>" for each column, which cannot be mistaken for an empty value.
    QStringList entryRow(const QString& id) const {
        const QStringList columns{"ENTRYCONTENT",    "ENTRYDATE",       "ISHIDDEN",
                                  "UPDATEDAT",       "ENTRY_TYPE",      "ISDIRTY",
                                  "ASSIGNED_TO",     "PARENT_ENTRY_ID", "SYNC_FLAGS",
                                  "RECURRENCE_RULE", "IS_PINNED"};
        QStringList values;
        for (const QString& c : columns)
            values.append(
                column("SELECT " + c + " FROM JOURNAL_ENTRIES WHERE ENTRYID = '" + id + "'")
                    .value(0, "<no row>"));
        return values;
    }
};

TEST_F(JournalEntries, newEntryGetsAMicrosecondIdLocalStampAndDirtyMark) {
    seed({});
    // An id of 0 and an empty one both ask for a new entry, while an id such as e1 means an
    // update, as the tests below show.
    for (const QString& newId : {QStringLiteral("0"), QString()}) {
        SCOPED_TRACE(newId.isEmpty() ? "empty id" : "id 0");
        rawExec({"DELETE FROM JOURNAL_ENTRIES"});
        ASSERT_TRUE(runTask(service().saveRichEntry("Ann", "[{\"insert\":\"hi\\n\"}]", newId,
                                                    EntryType::Task, "2025-03-01")));
        const QStringList ids = column("SELECT ENTRYID FROM JOURNAL_ENTRIES");
        ASSERT_EQ(ids.size(), 1);
        // Microseconds since 1970 have 16 digits in 2025, e.g. 1740820830000000 for 2025-03-01
        // 09:20:30 UTC.
        EXPECT_TRUE(QRegularExpression("^\\d{16}$").match(ids[0]).hasMatch())
            << ids[0].toStdString();
        const QStringList row = entryRow(ids[0]);
        EXPECT_EQ(row[0], "[{\"insert\":\"hi\\n\"}]");
        // The insert trigger appends the time of day to a bare date.
        EXPECT_TRUE(
            QRegularExpression("^2025-03-01 \\d\\d:\\d\\d:\\d\\d$").match(row[1]).hasMatch())
            << row[1].toStdString();
        // From the third column on: not hidden, stamped, type 1 for a task, dirty, assigned to
        // Ann, no parent, no flag set, no recurrence, not pinned.
        EXPECT_EQ(row.mid(2), QStringList({"0", "2025-03-01T10:20:30", "1", "1", "Ann", "",
                                           "000000000000000", "NONE", "0"}));
    }
}

TEST_F(JournalEntries, updateRewritesTheEditedColumnsAndDropsTheParent) {
    seed({"INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, ISHIDDEN, UPDATEDAT, "
          "ISDIRTY, ENTRY_TYPE, RECURRENCE_RULE, ASSIGNED_TO, PARENT_ENTRY_ID, SYNC_FLAGS, "
          "IS_PINNED) VALUES ('e1', 'old', '2025-02-01 08:00:00', 1, 'x', 0, 0, 'DAILY', 'Bob', "
          "'p9', '100000000000001', 1)"});
    // The empty first argument replaces Bob as the assignee, p9 is cleared, and the type and dirty
    // mark go from 0 to 1.
    ASSERT_TRUE(runTask(service().saveRichEntry("", "new", "e1", EntryType::Task, "2025-03-01")));
    // Triggers act on inserts only, so the bare date stays bare; hidden, rule, flags and pin stay.
    EXPECT_EQ(entryRow("e1"), QStringList({"new", "2025-03-01", "1", "2025-03-01T10:20:30", "1",
                                           "1", "", "", "100000000000001", "DAILY", "1"}));
}

TEST_F(JournalEntries, updateOfAnUnknownIdChangesNothingAndSucceeds) {
    seed({"INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ISDIRTY) VALUES ('e1', 'a', 0)"});
    // An UPDATE that matches no row is no error in SQL, so the save answers true.
    EXPECT_TRUE(
        runTask(service().saveRichEntry("", "b", "nope", EntryType::Journal, "2025-03-01")));
    EXPECT_EQ(column("SELECT ENTRYID || ENTRYCONTENT || ISDIRTY FROM JOURNAL_ENTRIES"),
              QStringList({"e1a0"}));
}

TEST_F(JournalEntries, aFailedInsertAnswersFalseInsteadOfThrowing) {
    // The row goes in before the trigger exists, which would refuse it as well.
    seed({"INSERT INTO JOURNAL_ENTRIES (ENTRYID) VALUES ('x')",
          // Every new row is refused, so the insert itself fails.
          "CREATE TRIGGER refuse BEFORE INSERT ON JOURNAL_ENTRIES BEGIN SELECT RAISE(ABORT, "
          "'refused'); END"});
    EXPECT_FALSE(runTask(service().saveRichEntry("", "b", "0", EntryType::Journal, "2025-03-01")));
}

TEST_F(JournalEntries, hideTrimsTheIdAndMarksTheEntryDirty) {
    seed({"INSERT INTO JOURNAL_ENTRIES (ENTRYID, ISHIDDEN, ISDIRTY, UPDATEDAT) VALUES ('e1', 0, "
          "0, 'x')",
          "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ISHIDDEN, ISDIRTY, UPDATEDAT) VALUES ('e2', 0, "
          "0, 'x')"});
    runTask(service().hideEntry("  e1 \t"));
    // The columns are joined without separators: e111 and the stamp read as e1, hidden 1, dirty 1,
    // and e200x as e2, 0, 0 and the untouched stamp x.
    EXPECT_EQ(column("SELECT ENTRYID || ISHIDDEN || ISDIRTY || UPDATEDAT FROM JOURNAL_ENTRIES "
                     "ORDER BY ENTRYID"),
              QStringList({"e111"
                           "2025-03-01T10:20:30",
                           "e200x"}));
}

TEST_F(JournalEntries, hideRaisesDatabaseErrors) {
    seed({"CREATE TRIGGER refuse BEFORE UPDATE ON JOURNAL_ENTRIES BEGIN SELECT RAISE(ABORT, "
          "'refused'); END",
          "INSERT INTO JOURNAL_ENTRIES (ENTRYID) VALUES ('e1')"});
    EXPECT_ANY_THROW(runTask(service().hideEntry("e1")));
}

TEST_F(JournalEntries, generatedIdsAreTheClocksMicroseconds) {
    const QString id = service()._generateUUID();
    const qint64 micros = clock->microsecondsSinceEpoch();
    // Never below the clock, and at most a few past it when ids were issued in the same moment.
    EXPECT_GE(id.toLongLong(), micros);
    EXPECT_LT(id.toLongLong(), micros + 1000);
    // Two ids asked for in the same moment must differ, which is why an id may run ahead of the
    // clock.
    EXPECT_NE(service()._generateUUID(), id);
}

} // namespace
