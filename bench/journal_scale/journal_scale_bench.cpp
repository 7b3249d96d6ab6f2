// The home screen over a generated journal of decades (bench/support/corpus): the dashboard
// refresh, search keystrokes and a word typed at a steady pace, each beside the raw SQLite
// statements that give the same first screen or the same list, measured in the same run.
//
// JOTVALE_BENCH_ENTRIES sets the journal's size (100000 unless set). JOTVALE_BENCH_CORPUS names a
// file to use instead of writing a new one (it is opened in place, and gains the program's
// indexes on the first opening).
//
// - BM_RefreshDashboard: the refresh (the list of every day first, then the reminders with
//   re-arming, the calendar marks of the month on show and the overdue flag) until the list's
//   first screen is in place; whole_ms until the refresh ends.
// - BM_RefreshLongestBlock: the longest the refresh holds the window's thread without a turn of
//   its event loop, with the reminders armed a slice at a time (as the program does) and all at
//   once (as it did before), over the same journal in one run.
// - BM_RawFirstScreen: the list statement of every day, or of a search, through the C API, stopped
//   after the first screen of cards (kFirstScreen rows): what the cards need to paint.
// - BM_RawWholeList: the same statement read to its end, as the list reads it today.
// - BM_SearchKeystroke: one key in the search field until the new list is in place.
// - BM_TypeWord: "quarterly" typed at one key every 50 or 120 ms; timed from the last key until
//   the final list is in place. Superseded searches are stopped on the database thread.
#include "home/home_controller.h"
#include "home/home_interactions.h"
#include "journal_corpus.h"
#include "kit/task_set.h"
#include "platform/console.h"
#include "store/search_index.h"
#include "support/run_task.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"

#include "home_doubles.h"
#include "raw_sqlite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <sqlite3.h>

using testsupport::runTask;

namespace {

constexpr int kFirstScreen = 12;
const char* const kServerBase = "https://sync.example.test";
const QDateTime kNow(QDate(2025, 6, 15), QTime(12, 0));

int corpusSize() {
    const QByteArray size = qgetenv("JOTVALE_BENCH_ENTRIES");
    return size.isEmpty() ? 100000 : size.toInt();
}

struct JournalWorld {
    JournalWorld() {
        console::setSink([](const QString&) {});
        const QString path = graph.database.databasePath();
        const QString given = qEnvironmentVariable("JOTVALE_BENCH_CORPUS");
        if (!given.isEmpty() && QFileInfo::exists(given)) {
            QFile::link(QFileInfo(given).absoluteFilePath(), path);
        } else {
            corpus::CorpusOptions options;
            options.entries = corpusSize();
            // Left to the first opening, whose time is reported beside the figures.
            options.withSearchIndex = false;
            QElapsedTimer writing;
            writing.start();
            corpus::writeJournalCorpus(path, options);
            writeSeconds = writing.elapsed() / 1000.0;
        }
        QElapsedTimer opening;
        opening.start();
        runTask(graph.database.database().customSelect("SELECT 1"), std::chrono::minutes(30));
        openSeconds = opening.elapsed() / 1000.0;
        graph.createStartupSchema();
        // The ordering index needs IS_PINNED, which the start-up's patch adds after the opening.
        runTask(graph.database.database().ensureSearchIndex(), std::chrono::minutes(30));
        // The full-text index fills, and the b-tree indexes of a long file are built, behind the
        // opening; the figures are taken once both are complete, as on every start after the
        // first.
        QElapsedTimer filling;
        filling.start();
        while (!(graph.database.database().hasSearchIndex() &&
                 graph.database.database().hasEntryIndexes()) &&
               filling.elapsed() < 3600 * 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        fillSeconds = filling.elapsed() / 1000.0;
        controller = std::make_unique<HomeController>(
            HomeServices{graph.database.query(), graph.database.database(), *graph.journal,
                         *graph.notifications, *graph.platform.preferences, *graph.clipboard,
                         *graph.clock, *graph.appInfo, QString::fromLatin1(kServerBase)},
            interactions, interactions);
        fileMB = QFileInfo(QFileInfo(path).canonicalFilePath()).size() / 1e6;
    }

    HomeList& list() { return controller->list(); }

    TempSettingsScope settingsScope;
    testsupport::ServiceGraph graph{
        {kNow, QTimeZone::systemTimeZoneId(), QString(), nullptr, nullptr, nullptr}};
    SilentInteractions interactions;
    std::unique_ptr<HomeController> controller;
    double writeSeconds = 0;
    double openSeconds = 0;
    double fillSeconds = 0;
    double fileMB = 0;
};

JournalWorld& world() {
    static JournalWorld instance;
    return instance;
}

void addWorldCounters(benchmark::State& state) {
    state.counters["entries"] = corpusSize();
    state.counters["file_MB"] = world().fileMB;
    state.counters["corpus_write_s"] = world().writeSeconds;
    state.counters["first_open_s"] = world().openSeconds;
    // The full-text filling and the b-tree indexes, both behind the opening.
    state.counters["index_fill_s"] = world().fillSeconds;
}

// Steps through the rows of `sql`, every column read as text; stops after `limit` rows (0: all).
long long readRows(sqlite3* db, const std::string& sql, const std::vector<std::string>& params,
                   int limit) {
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), db);
    for (std::size_t i = 0; i < params.size(); ++i)
        bindText(statement, static_cast<int>(i + 1), params[i]);
    long long rows = 0;
    const int columns = sqlite3_column_count(statement);
    int code = SQLITE_ROW;
    while ((limit == 0 || rows < limit) && (code = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
        ++rows;
    }
    if (code != SQLITE_ROW)
        check(code, db);
    sqlite3_finalize(statement);
    return rows;
}

constexpr auto kPlain = homequery::SearchPath::PlainScan;
constexpr auto kIndexed = homequery::SearchPath::IndexCandidates;

HomeFilters searchFor(const char* typed) {
    HomeFilters filters;
    filters.isSearching = *typed != '\0';
    filters.searchText = QString::fromUtf8(typed);
    return filters;
}

// The raw statements: the list of every day (empty text) or a search, as the program composed
// it before the indexes (plain) and as it composes it now (indexed).
void rawList(benchmark::State& state, const char* typed, homequery::SearchPath path, int limit) {
    JournalWorld& w = world();
    sqlite3* db = nullptr;
    check(sqlite3_open(w.graph.database.databasePath().toUtf8().constData(), &db), db);
    const ComposedQuery query = homequery::composeEntryListQuery(searchFor(typed), kNow, path);
    std::vector<std::string> params;
    for (const QString& param : query.params)
        params.push_back(param.toStdString());
    long long rows = 0;
    for (auto _ : state)
        rows = readRows(db, query.sql.toStdString(), params, limit);
    state.counters["rows"] = double(rows);
    addWorldCounters(state);
    sqlite3_close(db);
}

void BM_RawFirstScreen(benchmark::State& state, const char* typed) {
    rawList(state, typed, kIndexed, kFirstScreen);
}
// The first screen walking the list in its order, every row tested by LIKE until it is full.
void BM_RawFirstScreenPlain(benchmark::State& state, const char* typed) {
    rawList(state, typed, kPlain, kFirstScreen);
}
// As the program composed it before the full-text index: every row tested by LIKE.
void BM_RawWholeListPlain(benchmark::State& state, const char* typed) {
    rawList(state, typed, kPlain, 0);
}
void BM_RawWholeListIndexed(benchmark::State& state, const char* typed) {
    rawList(state, typed, kIndexed, 0);
}

// The list of every day, a rare and a common word, and one and two letters.
#define JOURNAL_TERMS(BENCH)                                                                       \
    BENCHMARK_CAPTURE(BENCH, everyDay, "")->Unit(benchmark::kMillisecond)->UseRealTime();          \
    BENCHMARK_CAPTURE(BENCH, rareWord, "Quokka")->Unit(benchmark::kMillisecond)->UseRealTime();    \
    BENCHMARK_CAPTURE(BENCH, commonWord, "quarterly")                                              \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime();                                                                           \
    BENCHMARK_CAPTURE(BENCH, twoLetters, "qu")->Unit(benchmark::kMillisecond)->UseRealTime();      \
    BENCHMARK_CAPTURE(BENCH, oneLetter, "q")->Unit(benchmark::kMillisecond)->UseRealTime()

JOURNAL_TERMS(BM_RawFirstScreen);
JOURNAL_TERMS(BM_RawFirstScreenPlain);
JOURNAL_TERMS(BM_RawWholeListPlain);
JOURNAL_TERMS(BM_RawWholeListIndexed);

// Milliseconds from now until `list` next puts a list in place (its first screen can paint).
struct FirstScreenClock {
    explicit FirstScreenClock(HomeList& list) {
        QObject::connect(&list, &HomeList::entriesReplaced, &context, [this] {
            if (shownMs < 0)
                shownMs = started.nsecsElapsed() / 1e6;
        });
    }
    void start() {
        shownMs = -1;
        started.start();
    }
    QObject context;
    QElapsedTimer started;
    double shownMs = -1;
};

// The home list showing every day, refreshed without the refresh's opening pause (which waits
// for nothing).
HomeList& listReadyToRefresh() {
    HomeList& list = world().list();
    runTask(list.clearFilterAndShowAll(), std::chrono::minutes(5));
    list.setRefreshDelay(std::chrono::milliseconds(0));
    return list;
}

// The refresh as the program runs it, timed until its list's first screen is in place; the
// whole refresh (to the last row's place) is the counter whole_ms.
void BM_RefreshDashboard(benchmark::State& state) {
    HomeList& list = listReadyToRefresh();
    FirstScreenClock clock(list);
    double wholeMs = 0;
    for (auto _ : state) {
        clock.start();
        runTask(list._refreshDashboard(), std::chrono::minutes(5));
        wholeMs += clock.started.nsecsElapsed() / 1e6;
        state.SetIterationTime(clock.shownMs / 1000.0);
    }
    state.counters["whole_ms"] = wholeMs / double(state.iterations());
    state.counters["listed"] = double(list.entries().size());
    addWorldCounters(state);
}
BENCHMARK(BM_RefreshDashboard)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The longest stretch the refresh keeps the window's thread from its event loop: a timer of 0 ms
// fires on every turn of the loop, and the longest gap between two firings is the iteration's
// time. sliced:1 arms the reminders in the program's slices, sliced:0 all in one go.
void BM_RefreshLongestBlock(benchmark::State& state) {
    HomeList& list = listReadyToRefresh();
    list.setArmingSlice(state.range(0) ? std::chrono::milliseconds(4) : std::chrono::hours(1));
    QTimer turns;
    turns.setInterval(0);
    QElapsedTimer sinceTurn;
    double longestMs = 0;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        longestMs = std::max(longestMs, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.start();
    });
    double wholeMs = 0;
    for (auto _ : state) {
        longestMs = 0;
        QElapsedTimer whole;
        whole.start();
        sinceTurn.start();
        turns.start();
        runTask(list._refreshDashboard(), std::chrono::minutes(5));
        turns.stop();
        wholeMs += whole.nsecsElapsed() / 1e6;
        state.SetIterationTime(longestMs / 1000.0);
    }
    list.setArmingSlice(std::chrono::milliseconds(4));
    state.counters["whole_ms"] = wholeMs / double(state.iterations());
    addWorldCounters(state);
}
BENCHMARK(BM_RefreshLongestBlock)
    ->ArgName("sliced")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The first screen of the list through the C API, which the refresh now reads before anything
// else; the refresh's other statements (the reminders, the calendar marks of the month on show,
// the overdue flag) are the counter others_ms, run after it.
void BM_RawRefreshToFirstScreen(benchmark::State& state) {
    JournalWorld& w = world();
    sqlite3* db = nullptr;
    check(sqlite3_open(w.graph.database.databasePath().toUtf8().constData(), &db), db);
    const ComposedQuery list = homequery::composeEntryListQuery(HomeFilters(), kNow, kIndexed);
    double othersMs = 0;
    for (auto _ : state) {
        long long rows = readRows(db, list.sql.toStdString(), {}, kFirstScreen);
        state.PauseTiming();
        QElapsedTimer others;
        others.start();
        rows += readRows(db,
                         "SELECT REMINDERID, TITLE, BODY, HOUR, MINUTE, RECURRENCE_RULE, "
                         "TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, "
                         "SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, IS_ACTIVE FROM "
                         "USER_REMINDERS WHERE ISDELETED = 0",
                         {}, 0);
        rows += readRows(db,
                         "SELECT ENTRYDATE, ENTRY_TYPE FROM JOURNAL_ENTRIES WHERE ISHIDDEN = 0 "
                         "AND ENTRYDATE >= ? AND ENTRYDATE < ?",
                         {"2025-05-26", "2025-07-07"}, 0);
        rows += readRows(db,
                         "SELECT 1 FROM JOURNAL_ENTRIES WHERE ENTRYDATE < ? "
                         "AND ISHIDDEN = 0 AND ENTRY_TYPE = 1 AND RECURRENCE_RULE IS NOT NULL AND "
                         "RECURRENCE_RULE != 'NONE' AND RECURRENCE_RULE != 'null' LIMIT 1",
                         {"2025-06-15 00:00:00"}, 0);
        othersMs += others.nsecsElapsed() / 1e6;
        state.ResumeTiming();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["others_ms"] = othersMs / double(state.iterations());
    addWorldCounters(state);
    sqlite3_close(db);
}
BENCHMARK(BM_RawRefreshToFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke: the field goes from the text without its last letter to the whole text, timed
// until the first screen of results is in place; whole_ms is until the last row's place is read.
void BM_SearchKeystroke(benchmark::State& state, const char* typed) {
    HomeList& list = world().list();
    list.startSearch();
    const QString full = QString::fromUtf8(typed);
    const QString shorter = full.left(full.size() - 1);
    FirstScreenClock clock(list);
    double wholeMs = 0;
    for (auto _ : state) {
        runTask(list.searchTextChanged(shorter), std::chrono::minutes(5));
        clock.start();
        runTask(list.searchTextChanged(full), std::chrono::minutes(5));
        wholeMs += clock.started.nsecsElapsed() / 1e6;
        state.SetIterationTime(clock.shownMs / 1000.0);
    }
    state.counters["whole_ms"] = wholeMs / double(state.iterations());
    state.counters["listed"] = double(list.entries().size());
    addWorldCounters(state);
    runTask(list.closeSearch(), std::chrono::minutes(5));
}
BENCHMARK_CAPTURE(BM_SearchKeystroke, rareWord, "Quokka")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_SearchKeystroke, commonWord, "quarterly")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_SearchKeystroke, twoLetters, "qu")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_SearchKeystroke, oneLetter, "q")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// "quarterly" typed into the field at a steady pace, each key handed to the list as the screen
// hands it (a search started in the background while the previous ones may still run).
void BM_TypeWord(benchmark::State& state) {
    JournalWorld& w = world();
    HomeList& list = w.list();
    const QString word = QStringLiteral("quarterly");
    const auto pause = std::chrono::milliseconds(state.range(0));
    double wholeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        runTask(list.closeSearch(), std::chrono::minutes(5));
        list.startSearch();
        state.ResumeTiming();
        // The timed part is the tail from the last key, so time it by hand.
        QElapsedTimer sinceLastKey;
        for (qsizetype typed = 1; typed <= word.size(); ++typed) {
            w.controller->tasks().start(list.searchTextChanged(word.left(typed)));
            if (typed < word.size())
                testsupport::processEventsFor(pause);
            else
                sinceLastKey.start();
        }
        // The final list: the first screen of the whole word's results.
        while (!(list.searchText() == word && !list.isLoading()) &&
               sinceLastKey.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.SetIterationTime(double(sinceLastKey.nsecsElapsed()) / 1e9);
        runTask(w.controller->tasks().idle(), std::chrono::minutes(5));
        wholeMs += sinceLastKey.nsecsElapsed() / 1e6;
    }
    state.counters["whole_ms"] = wholeMs / double(state.iterations());
    state.counters["listed"] = double(list.entries().size());
    addWorldCounters(state);
}
BENCHMARK(BM_TypeWord)
    ->ArgName("ms_between_keys")
    ->Arg(50)
    ->Arg(120)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace
