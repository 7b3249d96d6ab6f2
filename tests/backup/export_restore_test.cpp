/*
 * Runs whole exports and restores on databases and temporary folders. A filled source is exported,
 * its backup.json is planned against or restored into a second database, and the rows are compared
 * as tagged text. The tests check that a plan predicts the counts of the restore and changes
 * nothing, that the later UPDATEDAT wins, that a refused file leaves the journal as it was, and
 * which files an export leaves on disk.
 */
#include "backup_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString backupFileIn(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("backup.json"));
}

QString readText(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Each test gets a freshly filled source and its finished export. The temporary folder is a member
// because it deletes itself when destroyed, and the tests still read from it.
class ExportRestore : public testing::Test {
protected:
    void SetUp() override {
        source.fillWithEveryForm();
        folder = QDir(outside.path()).filePath(QStringLiteral("export"));
        exported = exportTo(source, folder);
    }

    QTemporaryDir outside;
    BackupDatabase source;
    QString folder;
    ExportSummary exported;
};

TEST_F(ExportRestore, restoreIntoAnEmptyJournalGivesIdenticalRowsMarkedDirty) {
    BackupDatabase target;
    const RestoreSummary plan = planFrom(target, backupFileIn(folder));
    EXPECT_TRUE(target.allRows().isEmpty()) << "planning changes nothing";
    const RestoreSummary applied = restoreFrom(target, backupFileIn(folder));

    // ISDIRTY is left out here, since the restore sets it to 1 even for rows that were clean in
    // the source; the loop below checks it separately.
    EXPECT_EQ(target.allRows(false), source.allRows(false));
    for (const backupformat::TableKey& key : backupformat::tables()) {
        // A single distinct value of 1 shows that no row was missed, and also that the table is
        // not empty, as an empty one would give an empty list.
        const QStringList dirty = target.column(
            QStringLiteral("SELECT DISTINCT ISDIRTY FROM %1").arg(key.table));
        EXPECT_EQ(dirty, QStringList{QStringLiteral("1")}) << key.table.toStdString();
    }
    // Stops the test before the indexing below could run past the end. The fill holds 64 entries,
    // 7 reminders, 2 addresses and 2 notebooks, and on an empty target they all count as added.
    ASSERT_EQ(applied.tables.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(applied.tables[i].added, exported.tableRows[i].second);
        EXPECT_EQ(applied.tables[i].added, plan.tables[i].added);
        EXPECT_EQ(applied.tables[i].changed + applied.tables[i].unchanged +
                      applied.tables[i].skipped,
                  0);
    }
}

TEST_F(ExportRestore, restoringTwiceChangesNothingTheSecondTime) {
    BackupDatabase target;
    restoreFrom(target, backupFileIn(folder));
    const QStringList afterFirst = target.allRows();

    // On the second pass each row meets its own copy with the same UPDATEDAT, and an equal time
    // does not count as newer.
    const RestoreSummary plan = planFrom(target, backupFileIn(folder));
    const RestoreSummary second = restoreFrom(target, backupFileIn(folder));
    EXPECT_TRUE(plan.changesNothing());
    EXPECT_TRUE(second.changesNothing());
    EXPECT_EQ(second.rowsRead(), plan.rowsRead());
    EXPECT_EQ(target.allRows(), afterFirst);
}

TEST_F(ExportRestore, newerRowWinsByUpdatedAtAndNothingIsDeleted) {
    BackupDatabase target;
    // The backup's row 1000000000000001 has UPDATEDAT 2025-03-01 09:15:02 in one of its shapes.
    target.exec(QStringLiteral("INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, "
                               "UPDATEDAT, ISDIRTY) VALUES ('1000000000000001', 'older here', "
                               "'2025-01-01 00:00:01', '2025-02-28T23:59:59', 0), "
                               "('1000000000000002', 'newer here', '2025-01-01 00:00:01', "
                               "'2026-01-01T00:00:00', 0), ('9999', 'only here', "
                               "'2025-01-01 00:00:01', '2020-01-01T00:00:00', 0)"));
    const RestoreSummary applied = restoreFrom(target, backupFileIn(folder));

    const auto contentOf = [&](const char* id) {
        // The dirty flag is joined to the content, so one text tells both: /1 for a row the
        // restore wrote, /0 for one it left alone.
        return target.column(QStringLiteral("SELECT ENTRYCONTENT || '/' || ISDIRTY FROM "
                                            "JOURNAL_ENTRIES WHERE ENTRYID = '%1'")
                                 .arg(QLatin1String(id)));
    };
    EXPECT_EQ(contentOf("1000000000000001"),
              QStringList{QStringLiteral("[{\"insert\":\"Plain first line\\n\"}]/1")});
    EXPECT_EQ(contentOf("1000000000000002"), QStringList{QStringLiteral("newer here/0")});
    EXPECT_EQ(contentOf("9999"), QStringList{QStringLiteral("only here/0")});
    // Of the 64 entries in the backup only two meet a row here: the replaced one counts as changed
    // and the kept one as unchanged. Row 9999 counts in neither, as the counts follow the rows of
    // the backup.
    EXPECT_EQ(applied.tables[0].changed, 1);
    EXPECT_EQ(applied.tables[0].unchanged, 1);
}

// A plan writes nothing, so it has to take account of rows it has already read from the same file.
// The second 7 is a day later than the first and counts as a change, although the target had no
// such row; the second 8 has the same time and leaves the first in place. Four rows thus give 2
// added, 1 changed and 1 unchanged.
TEST(RestorePlan, countsWhatTheApplyDoesWhenTheBackupHoldsAnIdTwice) {
    QTemporaryDir outside;
    const QString path = QDir(outside.path()).filePath(QStringLiteral("twice.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"format":"jotvale-backup","version":1,"exportedAt":"2026-12-15T00:00:00Z",)"
               R"("tables":[{"name":"JOURNAL_ENTRIES","columns":["ENTRYID","ENTRYCONTENT",)"
               R"("ENTRYDATE","UPDATEDAT"],"rows":[)"
               R"(["7","first","2025-03-01 10:00:00","2025-03-01T10:00:00"],)"
               R"(["7","second, newer","2025-03-01 10:00:00","2025-03-02T10:00:00"],)"
               R"(["8","only","2025-03-01 10:00:00","2025-03-01T10:00:00"],)"
               R"(["8","same time","2025-03-01 10:00:00","2025-03-01T10:00:00"]]}]})");
    // Writes out the buffered text, without which the plan below could read an incomplete file.
    file.close();

    BackupDatabase target;
    const RestoreSummary plan = planFrom(target, path);
    EXPECT_TRUE(target.allRows().isEmpty()) << "planning changes nothing";
    const RestoreSummary applied = restoreFrom(target, path);
    ASSERT_EQ(plan.tables.size(), 1);
    ASSERT_EQ(applied.tables.size(), 1);
    for (const TableRestoreCounts& counts : {plan.tables[0], applied.tables[0]}) {
        EXPECT_EQ(counts.added, 2);
        EXPECT_EQ(counts.changed, 1);
        EXPECT_EQ(counts.unchanged, 1);
    }
    EXPECT_EQ(plan.lines(false), QStringList{QStringLiteral(
                                     "Entries: 2 to add, 1 to change, 1 already up to date")});
    EXPECT_EQ(target.column(QStringLiteral(
                  "SELECT ENTRYID || ':' || ENTRYCONTENT FROM JOURNAL_ENTRIES ORDER BY ENTRYID")),
              (QStringList{QStringLiteral("7:second, newer"), QStringLiteral("8:only")}));
}

// One way to spoil a backup. `make` gets the bytes of a good export and returns the file to try.
// `messagePart` must occur in the error, so a refusal for another reason fails the test.
struct DamagedFile {
    const char* name;
    std::function<QByteArray(const QByteArray& good)> make;
    const char* messagePart;
};

// Several edits replace text, which does nothing if the pattern is not found. The file would then
// be accepted and the test would fail, so a change in the spacing or key names of the export shows
// up here.
const DamagedFile kDamagedFiles[] = {
    {"notJson", [](const QByteArray&) { return QByteArray("Dear diary,\n"); }, "not JSON"},
    {"empty", [](const QByteArray&) { return QByteArray(); }, "not JSON"},
    {"truncated", [](const QByteArray& good) { return good.left(good.size() * 2 / 3); },
     "incomplete"},
    {"otherVersion",
     [](const QByteArray& good) {
         QByteArray other = good;
         return other.replace("\"version\":1", "\"version\":2");
     },
     "format version 2"},
    {"otherFormat",
     [](const QByteArray& good) {
         QByteArray other = good;
         return other.replace("\"jotvale-backup\"", "\"diary-backup\"");
     },
     "not a Jotvale backup"},
    {"jsonOfAnotherShape", [](const QByteArray&) { return QByteArray("[1,2,3]"); },
     "not a Jotvale backup"},
    {"unknownColumn",
     [](const QByteArray& good) {
         QByteArray other = good;
         // The closing quote in the pattern matters: it keeps "URL_ID" from being renamed as well.
         return other.replace("\"URL\"", "\"URL_NEW\"");
     },
     "URL_NEW"},
    {"rowMissingAValue",
     [](const QByteArray& good) {
         QByteArray other = good;
         // Value and comma go together, so the file stays valid JSON and only the row is one value
         // short of its columns.
         return other.replace("'https://docs.example.org',", "").replace(
             "\"https://docs.example.org\",", "");
     },
     "values for"},
    {"trailingGarbage", [](const QByteArray& good) { return good + "{}"; }, "byte"},
};

class RefusedBackup : public testing::TestWithParam<DamagedFile> {};

TEST_P(RefusedBackup, isRefusedWithAMessageAndTheJournalIsUnchanged) {
    QTemporaryDir outside;
    BackupDatabase source;
    source.fillWithEveryForm();
    const QString folder = QDir(outside.path()).filePath(QStringLiteral("export"));
    exportTo(source, folder);

    BackupDatabase target;
    // This row shares its id with one in the backup and has a much older time, so a restore that
    // got as far as this table would overwrite it.
    target.exec(QStringLiteral("INSERT INTO USER_URLS (URL_ID, TITLE, UPDATEDAT) VALUES "
                               "('3000000000000001', 'kept', '2000-01-01T00:00:00')"));
    const QStringList before = target.allRows();

    const QString damaged = QDir(outside.path()).filePath(QStringLiteral("damaged.json"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().make(readText(backupFileIn(folder)).toUtf8()));
    file.close();

    // Planning and applying must both refuse. Reaching ADD_FAILURE means that nothing was thrown,
    // and comparing the rows after each pass would show a partial write, such as rows that stand
    // before the damage.
    for (const bool apply : {false, true}) {
        try {
            apply ? restoreFrom(target, damaged) : planFrom(target, damaged);
            ADD_FAILURE() << "accepted, apply=" << apply;
        } catch (const BackupFileError& error) {
            EXPECT_NE(std::string(error.what()).find(GetParam().messagePart), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(target.allRows(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedBackup, testing::ValuesIn(kDamagedFiles),
                         [](const testing::TestParamInfo<DamagedFile>& info) {
                             // googletest accepts only letters, digits and underscores in these
                             // names, and they must be unique.
                             return std::string(info.param.name);
                         });

// Entries 1 and 2 have the same day and the same slug, so the second gets -2. Entry 3 has no
// readable date, and its two pieces of text join to seefirst; its link to entry 1 becomes the file
// name of that entry. Entry 4 is deleted and gets no file, which leaves three.
TEST(ExportFolder, writesOneFilePerEntryNotDeletedWithLinksBetweenThem) {
    QTemporaryDir outside;
    BackupDatabase source;
    const QString insert = QStringLiteral(
        "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, ISHIDDEN, ISDELETED, "
        "ENTRY_TYPE) VALUES (?,?,?,?,?,?)");
    source.exec(insert, {QStringLiteral("1"), QStringLiteral("Trip to Rome!\nday one"),
                         QStringLiteral("2025-03-01 09:00:00"), qint64(0), qint64(0), qint64(0)});
    source.exec(insert, {QStringLiteral("2"), QStringLiteral("Trip to  ROME"),
                         QStringLiteral("2025-03-01 10:00:00"), qint64(1), qint64(0), qint64(1)});
    source.exec(insert,
                {QStringLiteral("3"),
                 QStringLiteral(R"([{"insert":"see"},{"insert":"first","attributes":{"link":)"
                                R"("https://sync.example.org/entry/1"}},{"insert":"\n"}])"),
                 QStringLiteral("garbage"), qint64(0), qint64(0), qint64(0)});
    source.exec(insert, {QStringLiteral("4"), QStringLiteral("deleted one"),
                         QStringLiteral("2025-03-02 09:00:00"), qint64(0), qint64(1), qint64(0)});
    const QString folder = QDir(outside.path()).filePath(QStringLiteral("out"));
    const ExportSummary summary = exportTo(source, folder);

    const QDir entries(QDir(folder).filePath(QStringLiteral("entries")));
    // The name ending in -2.md sorts first because the dash comes before the dot.
    EXPECT_EQ(entries.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("2025-03-01-trip-to-rome-2.md"),
                           QStringLiteral("2025-03-01-trip-to-rome.md"),
                           QStringLiteral("undated-seefirst.md")}));
    EXPECT_EQ(summary.entryFiles, 3);
    EXPECT_TRUE(readText(entries.filePath(QStringLiteral("2025-03-01-trip-to-rome-2.md")))
                    .contains(QStringLiteral("\ntype: task\n")));
    EXPECT_TRUE(readText(entries.filePath(QStringLiteral("2025-03-01-trip-to-rome-2.md")))
                    .contains(QStringLiteral("\nhidden: true\n")));
    EXPECT_TRUE(readText(entries.filePath(QStringLiteral("undated-seefirst.md")))
                    .endsWith(QStringLiteral("\nsee[first](<2025-03-01-trip-to-rome.md>)\n")));
    // Nothing but the export itself is left beside it.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("out")});
}

TEST(ExportFolder, cancelledOrRefusedExportLeavesNothingBehind) {
    QTemporaryDir outside;
    BackupDatabase source;
    source.fillWithEveryForm();
    const QString folder = QDir(outside.path()).filePath(QStringLiteral("out"));
    BackupProgress cancelled;
    cancelled.cancel();
    EXPECT_THROW(exportTo(source, folder, &cancelled), BackupCancelled);
    // Hidden names are listed too, so a leftover working folder that starts with a dot would show.
    EXPECT_TRUE(QDir(outside.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());

    // A folder with something in it is never written into.
    ASSERT_TRUE(QDir(outside.path()).mkpath(QStringLiteral("out")));
    QFile keep(QDir(folder).filePath(QStringLiteral("mine.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    EXPECT_THROW(exportTo(source, folder), BackupFileError);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("mine.txt")});
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("out")});
}

} // namespace
