#include "home_fixture.h"

#include "home/entry_rows.h"

#include <QFuture>
#include <QSemaphore>
#include <QSignalSpy>

namespace {

// --- the rows on their own ---

EntryRows::Keys keysOf(int count) {
    EntryRows::Keys keys;
    for (int row = 0; row < count; ++row) {
        keys.rowIds.push_back(1000 + row);
        keys.withAssignee.push_back(row % 3 == 0);
    }
    return keys;
}

// The entries of `page` as a read would bring them, by rowid; `missing` rows are left out.
QHash<qint64, HomeEntry> readOf(const EntryRows& rows, int page, QList<int> missing = {}) {
    QHash<qint64, HomeEntry> read;
    for (int row = rows.pageStart(page); row < rows.pageEnd(page); ++row)
        if (!missing.contains(row)) {
            HomeEntry entry;
            entry.id = QStringLiteral("e%1").arg(row);
            read.insert(1000 + row, entry);
        }
    return read;
}

TEST(EntryRows, pagesAreClaimedOnceStoredByRowidAndTheFurthestForgotten) {
    const int pages = EntryRows::kKeptPages + 3;
    EntryRows rows(keysOf(pages * EntryRows::kPageSize - 5));
    ASSERT_EQ(rows.size(), pages * EntryRows::kPageSize - 5);
    EXPECT_EQ(rows.pageEnd(pages - 1), rows.size()); // the last page is short
    EXPECT_FALSE(rows.isLoaded(0));
    EXPECT_TRUE(rows.at(0).id.isEmpty());
    EXPECT_TRUE(rows.hasAssignee(3));
    EXPECT_FALSE(rows.hasAssignee(4));

    ASSERT_TRUE(rows.claimPage(1));
    EXPECT_FALSE(rows.claimPage(1)); // already being read
    EXPECT_FALSE(rows.claimPage(pages)); // past the end
    ASSERT_EQ(rows.rowIdsOfPage(1).size(), EntryRows::kPageSize);
    EXPECT_EQ(rows.rowIdsOfPage(1).first(), QString::number(1000 + EntryRows::kPageSize));
    const int gone = EntryRows::kPageSize + 7;
    rows.storePage(1, readOf(rows, 1, {gone}));
    EXPECT_EQ(rows.at(gone + 1).id, QStringLiteral("e%1").arg(gone + 1));
    EXPECT_TRUE(rows.isLoaded(gone));
    EXPECT_TRUE(rows.at(gone).id.isEmpty()); // removed since the list was read
    EXPECT_FALSE(rows.claimPage(1));

    // Reading every page keeps only the ones nearest the last read.
    for (int page = pages - 1; page >= 0; --page)
        if (rows.claimPage(page))
            rows.storePage(page, readOf(rows, page));
    int kept = 0;
    for (int page = 0; page < pages; ++page)
        kept += rows.isLoaded(rows.pageStart(page)) ? 1 : 0;
    EXPECT_EQ(kept, EntryRows::kKeptPages);
    EXPECT_TRUE(rows.isLoaded(0));
    EXPECT_FALSE(rows.isLoaded(rows.size() - 1));
    EXPECT_TRUE(rows.at(rows.size() - 1).id.isEmpty());
    EXPECT_TRUE(rows.claimPage(pages - 1)); // forgotten pages are read again
}

TEST(EntryRows, aListMadeOfEntriesHoldsThemAllAndReadsNothing) {
    QList<HomeEntry> entries;
    for (int i = 0; i < EntryRows::kPageSize + 10; ++i) {
        HomeEntry entry;
        entry.id = QString::number(i);
        entry.assignedTo = i == 3 ? QStringLiteral("ana") : QStringLiteral("null");
        entries.append(entry);
    }
    const EntryRows rows(entries);
    QList<HomeEntry> listed;
    for (const HomeEntry& entry : rows)
        listed.append(entry);
    EXPECT_EQ(listed, entries);
    EXPECT_TRUE(rows.hasAssignee(3));
    EXPECT_FALSE(rows.hasAssignee(4)); // "null" is no assignee
    EXPECT_FALSE(EntryRows(entries).claimPage(1));
    EXPECT_TRUE(EntryRows().isEmpty());
}

// --- the home list reading its rows ---

class HomePaging : public HomeTest {
protected:
    static constexpr int kEntries = EntryRows::kPageSize * 2 + 20;

    void SetUp() override {
        QList<EntryRow> rows;
        for (int i = 0; i < kEntries; ++i) {
            const QString id = QStringLiteral("e%1").arg(i, 3, 10, QLatin1Char('0'));
            // Several entries share a date, so the id decides between them.
            rows.append({.id = id,
                         .content = QStringLiteral("note %1").arg(i),
                         .date = QStringLiteral("2025-02-%1 09:00:00").arg(1 + i / 8, 2, 10,
                                                                            QLatin1Char('0')),
                         .type = i % 4 == 1 ? 1 : 0,
                         .hidden = i == 40 ? 1 : 0,
                         .pinned = i % 50 == 7 ? 1 : 0});
        }
        insert(rows);
        database.prepareFile(
            {QStringLiteral("UPDATE JOURNAL_ENTRIES SET ASSIGNED_TO = 'ana' WHERE ENTRYID IN "
                            "('e001', 'e100', 'e140')"),
             QStringLiteral(
                 "UPDATE JOURNAL_ENTRIES SET ASSIGNED_TO = 'null' WHERE ENTRYID = 'e102'")});
    }

    // The ids the list statement gives, read through a separate connection.
    QStringList expectedIds(const QString& typeCondition) const {
        return column(QStringLiteral("SELECT ENTRYID FROM JOURNAL_ENTRIES WHERE ISHIDDEN = 0 "
                                     "AND ") +
                      typeCondition +
                      QStringLiteral(" ORDER BY IS_PINNED DESC, ENTRYDATE DESC, ENTRYID DESC"));
    }
};

TEST_F(HomePaging, aLongListReadsItsFirstPageAtOnceAndTheOthersWhenAsked) {
    QSignalSpy arrived(&home().list(), &HomeList::rowsArrived);
    run(home().list().clearFilterAndShowAll());
    const EntryRows& rows = home().list().entries();
    const QStringList expected = expectedIds(QStringLiteral("ENTRY_TYPE IN (0, 1)"));
    ASSERT_EQ(rows.size(), expected.size());
    EXPECT_TRUE(rows.isLoaded(EntryRows::kPageSize - 1));
    EXPECT_FALSE(rows.isLoaded(EntryRows::kPageSize));
    // The chip is known for every row, read or not.
    for (int row = 0; row < rows.size(); ++row)
        EXPECT_EQ(rows.hasAssignee(row),
                  QStringList({"e001", "e100", "e140"}).contains(expected[row]))
            << row;

    home().list().requestRow(rows.size() - 1);
    home().list().requestRow(rows.size() - 2); // the same page: read once
    home().list().requestRow(EntryRows::kPageSize + 1);
    settle();
    ASSERT_EQ(arrived.count(), 2);
    EXPECT_EQ(arrived[0], QVariantList({2 * EntryRows::kPageSize, rows.size() - 1}));
    EXPECT_EQ(arrived[1], QVariantList({EntryRows::kPageSize, 2 * EntryRows::kPageSize - 1}));
    EXPECT_EQ(listedIds(), expected);
    for (int row = 0; row < rows.size(); ++row)
        EXPECT_EQ(rows.at(row), entryOf(expected[row])) << row;
}

TEST_F(HomePaging, theFirstScreenIsShownBeforeTheRestOfTheListIsRead) {
    QList<int> shownSizes;
    QObject::connect(&home().list(), &HomeList::entriesReplaced, [&] {
        shownSizes.append(home().list().entries().size());
        EXPECT_TRUE(home().list().entries().isLoaded(0));
    });
    QSignalSpy appending(&home().list(), &HomeList::rowsAppending);
    run(home().list().clearFilterAndShowAll());
    const QStringList expected = expectedIds(QStringLiteral("ENTRY_TYPE IN (0, 1)"));
    EXPECT_EQ(shownSizes, QList<int>({EntryRows::kPageSize}));
    ASSERT_EQ(appending.count(), 1);
    EXPECT_EQ(appending[0], QVariantList({EntryRows::kPageSize, int(expected.size()) - 1}));
    EXPECT_EQ(listedIdsReadInFull(), expected);

    // A list shorter than a screen is read in one statement.
    shownSizes.clear();
    run(home().list().daySelected(QDateTime(QDate(2025, 2, 3), QTime(12, 0)),
                                  QDateTime(QDate(2025, 2, 3), QTime(12, 0))));
    EXPECT_EQ(shownSizes.size(), 1);
    EXPECT_EQ(appending.count(), 1);
    EXPECT_EQ(listedIds(),
              column("SELECT ENTRYID FROM JOURNAL_ENTRIES WHERE ISHIDDEN = 0 AND ENTRYDATE LIKE "
                     "'2025-02-03%' ORDER BY IS_PINNED DESC, ENTRYDATE DESC, ENTRYID DESC"));
}

// Entries removed after the list was read (by a sync, another window of the data) leave the list
// when their page is read, announced row by row; no row stays as an empty entry.
TEST_F(HomePaging, rowsWhoseEntriesAreGoneWhenTheirPageIsReadAreTakenOut) {
    run(home().list().clearFilterAndShowAll());
    const QStringList before = expectedIds(QStringLiteral("ENTRY_TYPE IN (0, 1)"));
    ASSERT_EQ(home().list().entries().size(), before.size());
    const int firstGone = EntryRows::kPageSize + 3;
    const int lastGone = 2 * EntryRows::kPageSize - 1; // the last row of the page
    database.prepareFile({QStringLiteral("DELETE FROM JOURNAL_ENTRIES WHERE ENTRYID IN ('%1', '%2')")
                              .arg(before[firstGone], before[lastGone])});
    QList<int> removing;
    QObject::connect(&home().list(), &HomeList::rowRemoving, [&](int row) { removing.append(row); });
    QSignalSpy removed(&home().list(), &HomeList::rowRemoved);
    QSignalSpy arrived(&home().list(), &HomeList::rowsArrived);

    home().list().requestRow(EntryRows::kPageSize);
    settle();
    EXPECT_EQ(removing, QList<int>({lastGone, firstGone}));
    EXPECT_EQ(removed.count(), 2);
    ASSERT_EQ(arrived.count(), 1);
    // The page's remaining rows: its first up to the one before the removed last row.
    EXPECT_EQ(arrived[0], QVariantList({EntryRows::kPageSize, lastGone - 2}));
    QStringList after = before;
    after.removeAt(lastGone);
    after.removeAt(firstGone);
    EXPECT_EQ(home().list().entries().size(), after.size());
    EXPECT_EQ(listedIdsReadInFull(), after);
    EXPECT_FALSE(listedIds().contains(QString()));
}

TEST_F(HomePaging, aPageOfAListThatWasReplacedMeanwhileIsNotAnnounced) {
    run(home().list().clearFilterAndShowAll());
    QSignalSpy arrived(&home().list(), &HomeList::rowsArrived);
    const std::shared_ptr<const EntryRows> everyDay = home().list().rows();
    // The database thread is held, so the page is still being read when the level changes.
    QSemaphore gate;
    const QFuture<void> held =
        database.database().run([&gate](SqliteConnection&) { gate.acquire(); });
    home().list().requestRow(EntryRows::kPageSize);
    // A drill-down puts its level in place at once, while the page is still being read.
    HomeEntry child;
    child.id = QStringLiteral("child");
    home().list().replaceEntries({child});
    gate.release();
    settle();
    ASSERT_TRUE(held.isFinished());
    EXPECT_TRUE(arrived.isEmpty());
    EXPECT_TRUE(everyDay->isLoaded(EntryRows::kPageSize));
    EXPECT_EQ(listedIds(), QStringList({"child"}));

    // A list read again starts with only its first page.
    run(home().list()._updateFilterSelection("Journal"));
    EXPECT_EQ(home().list().entries().size(),
              expectedIds(QStringLiteral("ENTRY_TYPE = 0")).size());
    EXPECT_FALSE(home().list().entries().isLoaded(EntryRows::kPageSize));
}

} // namespace
