// Cost of one round trip through the query helper to the database thread and back, and of
// reading a page of rows as text.
#include "support/database_fixture.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using testsupport::runTask;

namespace {

// Leaves the table with exactly count rows. The single transaction matters for setup time, since
// SQLite would otherwise commit after each insert.
void fillEntries(CQuery& cQ, int count) {
    runTask(cQ.execSql("DELETE FROM JOURNAL_ENTRIES"));
    runTask(cQ.database().run([count](SqliteConnection& connection) {
        Transaction transaction(connection);
        Statement insert(connection, "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, "
                                     "ENTRYDATE, ISDIRTY) VALUES (?, ?, ?, 1)");
        for (int i = 0; i < count; ++i) {
            // The day is padded to two digits and stays within 1 to 28, so i = 30 gives
            // "2025-03-03 10:00:00".
            insert.bindAll(
                {QString::number(1700000000000000LL + i),
                 QStringLiteral("Entry number %1 with some text").arg(i),
                 QStringLiteral("2025-03-%1 10:00:00").arg(1 + i % 28, 2, 10, QChar('0'))});
            insert.step();
            // SQLite takes no new bindings on a statement that has been stepped until it is reset.
            insert.reset();
        }
        transaction.commit();
    }));
}

void BM_ExistsQueryRoundTrip(benchmark::State& state) {
    DatabaseFixture fixture;
    fillEntries(fixture.query(), 1000);
    for (auto _ : state) {
        // This id belongs to the row with i = 500 of the 1,000 filled in, so the measured case is
        // a lookup that finds its row.
        const bool found = runTask(fixture.query().existsQuery(
            "SELECT 1 FROM JOURNAL_ENTRIES WHERE ENTRYID = @p1", {"1700000000000500"}));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ExistsQueryRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_ArrayQueryRows(benchmark::State& state) {
    DatabaseFixture fixture;
    fillEntries(fixture.query(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto rows =
            runTask(fixture.query().arrayQuery("SELECT ENTRYID, ENTRYCONTENT, ENTRYDATE, ISDIRTY "
                                               "FROM JOURNAL_ENTRIES ORDER BY ENTRYDATE"));
        benchmark::DoNotOptimize(rows.size());
    }
    // Makes the report count rows per second: at 10,000 rows, each pass counts as 10,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArrayQueryRows)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
