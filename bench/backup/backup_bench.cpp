// Export of a whole journal (Markdown files and backup.json) and its restore into an empty
// journal, at 1,000 and 100,000 entries. Target: under 10 s each at 100,000 entries, with memory
// flat: the peak resident memory added during the work ("peak_rss_growth_MiB") stays about the
// same at both sizes, since rows are streamed and never held all at once. The machine the
// benchmarks run on is shared, so "cpu_s" gives the processor time of the work (every thread)
// beside the wall time; see README.md.
#include "backup/journal_export.h"
#include "backup/journal_restore.h"
#include "support/database_fixture.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

using testsupport::runTask;

namespace {

const QString kServer = QStringLiteral("https://sync.example.org");

qint64 statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Processor time used by the whole process so far, in seconds.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Starts a new peak of resident memory; returns the memory resident now. Memory freed earlier
// (the journal's fill) goes back to the system first: left in the heap, the work would reuse it
// and its growth would not show.
qint64 startPeak() {
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return statusKiB("VmRSS:");
}

void fillJournal(CQuery& cQ, int count) {
    runTask(cQ.execSql("ALTER TABLE JOURNAL_ENTRIES ADD COLUMN IS_PINNED INTEGER DEFAULT 0"));
    runTask(cQ.database().run([count](SqliteConnection& connection) {
        Transaction transaction(connection);
        Statement insert(connection,
                         "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, "
                         "UPDATEDAT, ISDIRTY, ENTRY_TYPE, RECURRENCE_RULE, IS_PINNED) VALUES "
                         "(?, ?, ?, ?, 1, ?, ?, ?)");
        for (int i = 0; i < count; ++i) {
            const QString content =
                QStringLiteral(
                    R"([{"insert":"Day %1 notes\nMet "},{"insert":"the team","attributes":{"bold":true}},)"
                    R"({"insert":" about "},{"insert":"the plan","attributes":{"link":"https://sync.example.org/entry/%2"}},)"
                    R"({"insert":"\nbuy milk"},{"insert":"\n","attributes":{"list":"unchecked"}},)"
                    R"({"insert":"call Ann"},{"insert":"\n","attributes":{"list":"checked"}}])")
                    .arg(i)
                    .arg(1700000000000000LL + (i * 7) % count);
            insert.bindAll({QString::number(1700000000000000LL + i), content,
                            QStringLiteral("2025-%1-%2 10:00:00")
                                .arg(1 + i % 12, 2, 10, QChar('0'))
                                .arg(1 + i % 28, 2, 10, QChar('0')),
                            QStringLiteral("2025-03-01T10:00:00"), qint64(i % 2),
                            QString::fromLatin1(i % 5 ? "NONE" : "WEEKLY"), qint64(i % 9 == 0)});
            insert.step();
            insert.reset();
        }
        transaction.commit();
    }));
}

ExportSummary exportInto(CQuery& cQ, const QString& folder) {
    return runTask(journalexport::exportJournal(
                       &cQ, ExportOptions{folder, kServer, QStringLiteral("2026-12-15T00:00:00Z")},
                       std::make_shared<BackupProgress>()),
                   std::chrono::minutes(10));
}

void BM_ExportJournal(benchmark::State& state) {
    DatabaseFixture journal;
    fillJournal(journal.query(), static_cast<int>(state.range(0)));
    QTemporaryDir outside;
    int run = 0;
    qint64 growth = 0;
    double cpu = 0;
    for (auto _ : state) {
        const QString folder = QDir(outside.path()).filePath(QString::number(run++));
        const qint64 before = startPeak();
        const double cpuBefore = cpuSeconds();
        benchmark::DoNotOptimize(exportInto(journal.query(), folder).entryFiles);
        cpu += cpuSeconds() - cpuBefore;
        growth = std::max(growth, statusKiB("VmHWM:") - before);
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["peak_rss_growth_MiB"] = double(growth) / 1024.0;
    state.counters["cpu_s"] = cpu / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportJournal)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RestoreIntoEmptyJournal(benchmark::State& state) {
    QTemporaryDir outside;
    const QString folder = QDir(outside.path()).filePath(QStringLiteral("export"));
    {
        DatabaseFixture journal;
        fillJournal(journal.query(), static_cast<int>(state.range(0)));
        exportInto(journal.query(), folder);
    }
    const QString backup = QDir(folder).filePath(QStringLiteral("backup.json"));
    qint64 growth = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto empty = std::make_unique<DatabaseFixture>();
        runTask(empty->query().execSql(
            "ALTER TABLE JOURNAL_ENTRIES ADD COLUMN IS_PINNED INTEGER DEFAULT 0"));
        state.ResumeTiming();
        const qint64 before = startPeak();
        const double cpuBefore = cpuSeconds();
        // What the program does: check and count first, then merge.
        const RestoreSummary plan =
            runTask(journalrestore::planRestore(&empty->query(), backup,
                                                std::make_shared<BackupProgress>()),
                    std::chrono::minutes(10));
        const RestoreSummary applied =
            runTask(journalrestore::applyRestore(&empty->query(), backup,
                                                 std::make_shared<BackupProgress>()),
                    std::chrono::minutes(10));
        cpu += cpuSeconds() - cpuBefore;
        growth = std::max(growth, statusKiB("VmHWM:") - before);
        if (applied.tables.isEmpty() || applied.tables[0].added != state.range(0) ||
            plan.rowsRead() != applied.rowsRead())
            state.SkipWithError("the restore did not add every entry");
        state.PauseTiming();
        empty.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_growth_MiB"] = double(growth) / 1024.0;
    state.counters["cpu_s"] = cpu / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RestoreIntoEmptyJournal)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
