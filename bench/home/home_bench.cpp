// The home screen over a database of 100,000 rich-text entries and 1,000 reminders.
//
// BM_RefreshDashboard runs the dashboard refresh's four loads in their order (reminders with their
// re-arming, calendar marks, overdue flag, the list of every day), without the refresh's fixed
// 50 ms pause. BM_RawSqlOfTheRefresh runs the same four statements through the SQLite C API on
// the benchmark's thread and reads every column of every row as text. Target: the refresh within
// twice the raw figure.
//
// BM_SearchKeystroke is one keystroke in the search field until the new list is in place.
// Target: under 150 ms.
#include "home/home_controller.h"
#include "home/home_interactions.h"
#include "platform/console.h"
#include "support/run_task.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"

#include <QCoreApplication>
#include "home_doubles.h"

#include "raw_sqlite.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sqlite3.h>
#include <stdexcept>

using testsupport::runTask;

namespace {

constexpr int kEntries = 100000;
constexpr int kReminders = 1000;
// Used both for the links inside entries and for the controller's services, so the links point to
// the server the controller was given.
const char* const kServerBase = "https://sync.example.test";

// An entry draws 29 of these 64 words, so a given word turns up in about 37% of the entries (1 -
// (63/64)^29). The commonWord searches need "quarterly" to stay in this list.
const std::vector<std::string> kWords = {
    "meeting",  "budget",   "quarterly", "review",   "garden",   "groceries", "call",    "plan",
    "project",  "deadline", "family",    "weekend",  "doctor",   "invoice",   "travel",  "notes",
    "idea",     "draft",    "report",    "follow",   "up",       "with",      "the",     "team",
    "about",    "next",     "week",      "shopping", "list",     "birthday",  "present", "school",
    "homework", "music",    "practice",  "run",      "morning",  "evening",   "dinner",  "recipe",
    "book",     "chapter",  "finished",  "started",  "thoughts", "today",     "was",     "good",
    "tired",    "happy",    "weather",   "rain",     "sunny",    "walk",      "park",    "car",
    "service",  "repair",   "bank",      "payment",  "rent",     "insurance", "tax",     "return"};
// Rare words: each is in about one entry of a thousand.
const std::vector<std::string> kRareWords = {"Zanzibar", "Quokka", "Xylophone", "Wombat"};

// Draws words with repetition and joins them with single spaces, with none at the end. The
// generator is passed by reference, so each call moves on the sequence that later calls draw from.
std::string sentence(std::mt19937& random, int words) {
    std::uniform_int_distribution<std::size_t> pick(0, kWords.size() - 1);
    std::string text;
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            text += ' ';
        text += kWords[pick(random)];
    }
    return text;
}

// A Delta of a few lines: a bold title, a line or two of text with an italic word, a bullet
// point, sometimes a link to another entry or a rare word.
std::string richContent(std::mt19937& random, int index) {
    using json = nlohmann::ordered_json;
    // ordered_json writes keys in the order they were added, so "insert" comes before
    // "attributes"; plain nlohmann::json would sort them by name.
    json delta = json::array();
    delta.push_back({{"insert", sentence(random, 3)}, {"attributes", {{"bold", true}}}});
    delta.push_back({{"insert", "\n"}, {"attributes", {{"header", 2}}}});
    std::string line = sentence(random, 12);
    // Indexes 7, 1007, 2007 and so on get a rare word, and the four words take turns: 1007 gets
    // "Quokka", and so does 5007. Among 100,000 entries that makes 100 with a rare word, 25 for
    // each. None of them is hidden by fill, since their indexes end in 7.
    if (index % 1000 == 7)
        line += ' ' + kRareWords[static_cast<std::size_t>(index / 1000) % kRareWords.size()];
    delta.push_back({{"insert", line + " "}});
    delta.push_back({{"insert", sentence(random, 1)}, {"attributes", {{"italic", true}}}});
    delta.push_back({{"insert", " " + sentence(random, 8) + "\n"}});
    delta.push_back({{"insert", sentence(random, 5)}});
    delta.push_back({{"insert", "\n"}, {"attributes", {{"list", "bullet"}}}});
    // The remainder keeps the target inside the ids that fill writes: index 13 gives 13 * 7919 =
    // 102947, so it links to entry 1700000000002947. The product is computed as an int, and at
    // 100,000 entries it stays below 800 million; a much larger kEntries would overflow it.
    if (index % 10 == 3) {
        delta.push_back(
            {{"insert", "see also"},
             {"attributes",
              {{"link", std::string(kServerBase) + "/entry/" +
                            std::to_string(1700000000000000LL + (index * 7919) % kEntries)}}}});
        delta.push_back({{"insert", "\n"}});
    }
    return delta.dump();
}


// Writes through its own SQLite connection, apart from the one in the service graph. The tables
// must already exist, since only rows are inserted here.
void fill(const QString& path) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    // One transaction spans both loops, so the 101,000 inserts share a single commit.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* entry = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, "
                             "ENTRY_TYPE, RECURRENCE_RULE, ISHIDDEN, SYNC_FLAGS, IS_PINNED, "
                             "ASSIGNED_TO, UPDATEDAT, ISDIRTY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                             "'2025-06-01T00:00:00', 0)",
                             -1, &entry, nullptr),
          db);
    // The fixed seed gives the same data on each run with the same standard library. The reminder
    // bodies further down use the same generator, so a change in how many words richContent draws
    // changes them too.
    std::mt19937 random(20250615);
    // At 946 seconds apart, the last entry falls near the end of May 2025. That is before the
    // graph's clock of 15 June 2025, so no entry is dropped by the date limit of the overdue
    // statement.
    const QDateTime first(QDate(2022, 6, 1), QTime(6, 0));
    for (int i = 0; i < kEntries; ++i) {
        const bool task = i % 10 < 3;
        const char* rule = "NONE";
        // Remainder 1 of 20 is also remainder 1 of 10, so these are tasks already, 5,000 in all.
        // The rule follows i % 3: entry 1 is WEEKLY, 21 is DAILY and 41 is MONTHLY.
        if (task && i % 20 == 1)
            rule = i % 3 == 0 ? "DAILY" : (i % 3 == 1 ? "WEEKLY" : "MONTHLY");
        // Three years of entries, about ninety a day, at spread times of day.
        const QDateTime date = first.addSecs(static_cast<qint64>(i) * 946);
        bindText(entry, 1, std::to_string(1700000000000000LL + i));
        bindText(entry, 2, richContent(random, i));
        bindText(entry, 3, date.toString("yyyy-MM-dd HH:mm:ss").toStdString());
        sqlite3_bind_int(entry, 4, task ? 1 : 0);
        bindText(entry, 5, rule);
        // Hidden entries have remainder 9 and tasks 0 to 2, so no task is hidden. The statements
        // that ask for ISHIDDEN = 0 are left with 90,000 rows.
        sqlite3_bind_int(entry, 6, i % 10 == 9 ? 1 : 0);
        bindText(entry, 7, i % 20 == 4 ? "100000000000000" : "000000000000000");
        sqlite3_bind_int(entry, 8, i % 100 == 5 ? 1 : 0);
        bindText(entry, 9, i % 50 == 0 ? "Ann" : "");
        check(sqlite3_step(entry), db);
        // The statement must be reset before it can be bound again. A reset keeps the old values,
        // which does no harm here because each pass binds all nine parameters.
        sqlite3_reset(entry);
    }
    sqlite3_finalize(entry);

    sqlite3_stmt* reminder = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, "
                             "RECURRENCE_RULE, TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, "
                             "SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, IS_ACTIVE) VALUES (?, ?, ?, ?, ?, "
                             "?, ?, ?, ?, ?, ?, ?, ?)",
                             -1, &reminder, nullptr),
          db);
    const char* rules[] = {"ONCE",    "DAILY",       "WEEKDAYS", "WEEKLY",
                           "MONTHLY", "MONTHLY_NTH", "YEARLY"};
    // The columns repeat with different periods, so the seven rules meet many combinations of
    // time, date and flags. Reminder 8, for example, is DAILY at 08:08 with target 2027-09-09 and
    // weekdays "1,3,5".
    for (int i = 0; i < kReminders; ++i) {
        bindText(reminder, 1, std::to_string(1750000000000000LL + i));
        bindText(reminder, 2, "Reminder " + std::to_string(i));
        bindText(reminder, 3, sentence(random, 6));
        sqlite3_bind_int(reminder, 4, i % 24);
        sqlite3_bind_int(reminder, 5, i % 60);
        bindText(reminder, 6, rules[i % 7]);
        sqlite3_bind_int(reminder, 7, 2025 + i % 3);
        sqlite3_bind_int(reminder, 8, 1 + i % 12);
        // Stopping at day 28 keeps the target date valid in each month, February included.
        sqlite3_bind_int(reminder, 9, 1 + i % 28);
        bindText(reminder, 10, i % 2 == 0 ? "1,3,5" : "");
        sqlite3_bind_int(reminder, 11, i % 4 == 0 ? 1 : 0);
        sqlite3_bind_int(reminder, 12, i % 5 == 0 ? 0 : 1);
        // i % 3 also sets the target year, so the 334 inactive reminders are the ones with year
        // 2025. The raw reminder statement does not filter on IS_ACTIVE and reads them as well.
        sqlite3_bind_int(reminder, 13, i % 3 == 0 ? 0 : 1);
        check(sqlite3_step(reminder), db);
        sqlite3_reset(reminder);
    }
    sqlite3_finalize(reminder);
    // The commit has to come before the close, as SQLite rolls back a transaction still open when
    // its connection closes. Both statements are finalized by then, because sqlite3_close refuses
    // to close a connection that still has some.
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// The filled database and a home controller over it, made once for all benchmarks.
struct HomeWorld {
    HomeWorld() {
        // A thousand reminders are re-armed on every refresh, two console lines each.
        console::setSink([](const QString&) {});
        // The order matters: fill needs the tables that this call creates, and the controller is
        // made last, over a database that already holds its rows.
        graph.createStartupSchema();
        fill(graph.database.databasePath());
        controller = std::make_unique<HomeController>(
            HomeServices{graph.database.query(), graph.database.database(), *graph.journal,
                         *graph.notifications, *graph.platform.preferences, *graph.clipboard,
                         *graph.clock, *graph.appInfo, QString::fromLatin1(kServerBase)},
            interactions, interactions);
    }

    TempSettingsScope settingsScope;
    // The overdue statement in BM_RawSqlOfTheRefresh has this same day written into it as its
    // limit, so the two dates have to change together.
    testsupport::ServiceGraph graph{{QDateTime(QDate(2025, 6, 15), QTime(12, 0)),
                                     QTimeZone::systemTimeZoneId(), QString(), nullptr, nullptr,
                                     nullptr}};
    SilentInteractions interactions;
    // Declared last so that it is destroyed first, while the graph and the interactions it was
    // built with still exist.
    std::unique_ptr<HomeController> controller;
};

// The world is built on the first call. The benchmarks call this ahead of their timed loop, so the
// slow fill is not measured. They also share the one controller, so a filter or search left behind
// by one would be seen by the next.
HomeWorld& world() {
    static HomeWorld instance;
    return instance;
}

void BM_RefreshDashboard(benchmark::State& state) {
    HomeController& home = *world().controller;
    // Removes whatever filter an earlier benchmark left, so that the list load covers every day.
    runTask(home.list().clearFilterAndShowAll());
    for (auto _ : state) {
        runTask(home.list()._loadActivePrompts());
        runTask(home.list()._loadDatesWithNotes());
        runTask(home.list()._checkOverdueStatus());
        runTask(home.list()._loadEntriesForDate(home.list().dayForReload()));
    }
    // The counters are read after the loop and show what the last pass loaded. An unexpectedly low
    // number means that the time was measured on too little data.
    state.counters["listed"] = static_cast<double>(home.list().entries().size());
    state.counters["days"] = static_cast<double>(home.list().datesWithEntries().size());
    state.counters["reminders"] = static_cast<double>(home.list().reminders().size());
}
// Queries run on the database thread, while the library by default goes by the processor time of
// the benchmark's own thread. Wall time takes in the waiting for that thread.
BENCHMARK(BM_RefreshDashboard)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The refresh's loads one by one, to see where its time goes.
void BM_RefreshStep(benchmark::State& state) {
    HomeController& home = *world().controller;
    runTask(home.list().clearFilterAndShowAll());
    for (auto _ : state) {
        // The argument picks the load, and 3 falls to the default branch. The cases follow the
        // order of the words in the argument name below, so reordering one means reordering the
        // other.
        switch (state.range(0)) {
        case 0:
            runTask(home.list()._loadActivePrompts());
            break;
        case 1:
            runTask(home.list()._loadDatesWithNotes());
            break;
        case 2:
            runTask(home.list()._checkOverdueStatus());
            break;
        default:
            runTask(home.list()._loadEntriesForDate(home.list().dayForReload()));
        }
    }
}
BENCHMARK(BM_RefreshStep)
    ->ArgName("reminders_dates_overdue_list")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Steps through every row, reading each column as text; returns the bytes read.
long long readAll(sqlite3* db, const char* sql, const std::vector<std::string>& params) {
    // The statement is prepared and finalized on each call, so the timed loops that use this
    // include the cost of compiling the SQL.
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    // SQLite numbers parameters from 1, hence i + 1. A placeholder without a value here would be
    // read as NULL.
    for (std::size_t i = 0; i < params.size(); ++i)
        bindText(statement, static_cast<int>(i + 1), params[i]);
    long long bytes = 0;
    const int columns = sqlite3_column_count(statement);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // The text is fetched before its size, so that the size is that of the UTF-8 text. A
            // non-null value counts one more than its length and NULL counts nothing: the integer
            // 1 adds 2, one byte of text and one for being present.
            const unsigned char* text = sqlite3_column_text(statement, c);
            bytes += sqlite3_column_bytes(statement, c) + (text ? 1 : 0);
        }
    }
    // The loop ends on an error as well as on the end of the rows, so the last code is checked
    // here; otherwise a broken read would pass for a short result.
    check(code, db);
    sqlite3_finalize(statement);
    return bytes;
}

void BM_RawSqlOfTheRefresh(benchmark::State& state) {
    HomeWorld& w = world();
    sqlite3* db = nullptr;
    check(sqlite3_open(w.graph.database.databasePath().toUtf8().constData(), &db), db);
    // Filters left at their defaults, to match the list after clearFilterAndShowAll. The composed
    // statement is run below without parameters.
    const HomeFilters allDays;
    const ComposedQuery list = homequery::composeEntryListQuery(allDays, w.graph.clock->now());
    const std::string listSql = list.sql.toStdString();
    long long bytes = 0;
    for (auto _ : state) {
        // Assigned and not added, so the sum starts afresh on each pass and "MB read" describes a
        // single refresh.
        bytes = readAll(db,
                        "SELECT REMINDERID, TITLE, BODY, HOUR, MINUTE, RECURRENCE_RULE, "
                        "TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, SHIFT_TO_FRIDAY, "
                        "SHOW_ON_CALENDAR, IS_ACTIVE FROM USER_REMINDERS WHERE ISDELETED = 0",
                        {});
        bytes +=
            readAll(db, "SELECT ENTRYDATE, ENTRY_TYPE FROM JOURNAL_ENTRIES WHERE ISHIDDEN = 0", {});
        bytes += readAll(db,
                         "SELECT ENTRY_TYPE, COUNT(*) FROM JOURNAL_ENTRIES WHERE ENTRYDATE < ? "
                         "AND ISHIDDEN = 0 AND ENTRY_TYPE = 1 AND RECURRENCE_RULE IS NOT NULL AND "
                         "RECURRENCE_RULE != 'NONE' AND RECURRENCE_RULE != 'null' GROUP BY "
                         "ENTRY_TYPE",
                         {"2025-06-15 00:00:00"});
        bytes += readAll(db, listSql.c_str(), {});
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB read"] = static_cast<double>(bytes) / 1e6;
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqlOfTheRefresh)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The search statement alone, through the C API, every column read as text.
void BM_RawSqlOfTheSearch(benchmark::State& state, const char* typed) {
    HomeWorld& w = world();
    sqlite3* db = nullptr;
    check(sqlite3_open(w.graph.database.databasePath().toUtf8().constData(), &db), db);
    HomeFilters search;
    search.isSearching = true;
    search.searchText = QString::fromLatin1(typed);
    const ComposedQuery query = homequery::composeEntryListQuery(search, w.graph.clock->now());
    const std::string sql = query.sql.toStdString();
    // Only the first parameter is passed on, so this relies on the search statement having exactly
    // one placeholder.
    const std::vector<std::string> params = {query.params.first().toStdString()};
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(db, sql.c_str(), params));
    sqlite3_close(db);
}
BENCHMARK_CAPTURE(BM_RawSqlOfTheSearch, rareWord, "Quokka")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RawSqlOfTheSearch, commonWord, "quarterly")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One keystroke: the field goes from the text without its last letter to the whole text.
void BM_SearchKeystroke(benchmark::State& state, const char* typed) {
    HomeController& home = *world().controller;
    runTask(home.list().clearFilterAndShowAll());
    home.list().startSearch();
    const QString full = QString::fromLatin1(typed);
    // "Quokka" is typed from "Quokk", and for "e" the shorter text is empty.
    const QString shorter = full.left(full.size() - 1);
    for (auto _ : state) {
        // Going back to the shorter text is not timed. Without it, each pass after the first would
        // search for the text that is already in place.
        state.PauseTiming();
        runTask(home.list().searchTextChanged(shorter));
        state.ResumeTiming();
        runTask(home.list().searchTextChanged(full));
    }
    // Read while the search is still open, so it gives the number of matches.
    state.counters["listed"] = static_cast<double>(home.list().entries().size());
    // The controller is shared, so the search is closed before the next benchmark uses it.
    runTask(home.list().closeSearch());
}
BENCHMARK_CAPTURE(BM_SearchKeystroke, rareWord, "Quokka")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchKeystroke, commonWord, "quarterly")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchKeystroke, firstLetterMatchesAlmostAll, "e")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
