// The reminders screen over 2,000 reminders of every rule.
//
// BM_OpenRemindersScreen makes the screen's controller and runs what opening it shows: the load
// (rows, records, the next occurrence of each, the sort) and the calendar tint of every day of
// the month grid on show. BM_RawSqlOfTheReminders runs the load's statement through the SQLite C
// API on the benchmark's thread and reads every column of every row as text. Both read the same
// rows of the same file with the same statement, and both are warmed by one untimed run first.
// Target: opening under 50 ms and within three times the raw figure.
//
// The CPU column counts the benchmark's thread only, not the database thread the load reads on;
// the counter "process_cpu_ms" is the CPU time of the whole process (every thread) per iteration,
// which a busy machine changes far less than the wall time.
#include "kit/screen_asker.h"
#include "platform/console.h"
#include "reminders/prompt_settings_controller.h"
#include "reminders/prompt_settings_interactions.h"
#include "support/run_task.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"

#include "raw_sqlite.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

using testsupport::runTask;

namespace {

// CPU time of the whole process, every thread counted, in milliseconds.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void reportProcessCpu(benchmark::State& state, double startMs) {
    state.counters["process_cpu_ms"] =
        benchmark::Counter((processCpuMs() - startMs) / static_cast<double>(state.iterations()));
}

constexpr int kReminders = 2000;

// A reminders screen nobody answers.
class SilentPromptScreen final : public ScreenAsker, public PromptSettingsInteractions {
public:
    QCoro::Task<std::optional<int>> askChoice(ChoiceQuestion) override { co_return std::nullopt; }
    QCoro::Task<std::optional<LinkAnswer>> askForLink(LinkPrompt) override {
        co_return std::nullopt;
    }
    void showBrief(const QString&, BriefTone, int) override {}
    void clearBriefs() override {}
    QCoro::Task<bool> editPrompt(std::optional<qsizetype>) override { co_return false; }
    void closeScreen(std::optional<QString>) override {}
};

void fill(const QString& path) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* reminder = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, "
                             "RECURRENCE_RULE, TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, "
                             "SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, IS_ACTIVE, SYNC_FLAGS) VALUES "
                             "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             -1, &reminder, nullptr),
          db);
    const char* rules[] = {"ONCE",    "DAILY",       "WEEKDAYS", "WEEKLY",
                           "MONTHLY", "MONTHLY_NTH", "YEARLY"};
    const char* weekdays[] = {"", "", "1,2,3,4,5", "1,3,5", "1,15,0", "5", ""};
    for (int i = 0; i < kReminders; ++i) {
        const int kind = i % 7;
        bindText(reminder, 1, std::to_string(1750000000000000LL + i));
        bindText(reminder, 2, "Reminder " + std::to_string(i % 500));
        bindText(reminder, 3, "Body of reminder " + std::to_string(i));
        sqlite3_bind_int(reminder, 4, i % 24);
        sqlite3_bind_int(reminder, 5, i % 60);
        bindText(reminder, 6, rules[kind]);
        sqlite3_bind_int(reminder, 7, 2025 + i % 3);
        sqlite3_bind_int(reminder, 8, 1 + i % 12);
        sqlite3_bind_int(reminder, 9, kind == 5 ? 1 + i % 5 : 1 + i % 28);
        bindText(reminder, 10, weekdays[kind]);
        sqlite3_bind_int(reminder, 11, i % 4 == 0 ? 1 : 0);
        sqlite3_bind_int(reminder, 12, i % 5 == 0 ? 0 : 1);
        sqlite3_bind_int(reminder, 13, i % 3 == 0 ? 0 : 1);
        bindText(reminder, 14, i % 10 == 0 ? "100000000000000" : "000000000000000");
        check(sqlite3_step(reminder), db);
        sqlite3_reset(reminder);
    }
    sqlite3_finalize(reminder);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// The filled database, made once for all benchmarks.
struct PromptWorld {
    PromptWorld() {
        console::setSink([](const QString&) {});
        graph.createStartupSchema();
        fill(graph.database.databasePath());
    }

    TempSettingsScope settingsScope;
    testsupport::ServiceGraph graph{{QDateTime(QDate(2025, 6, 15), QTime(12, 0)),
                                     QTimeZone::systemTimeZoneId(), QString(), nullptr, nullptr,
                                     nullptr}};
    SilentPromptScreen screen;
};

PromptWorld& world() {
    static PromptWorld instance;
    return instance;
}

struct Opening {
    qsizetype listed = 0;
    int tinted = 0;
};

// Opens the screen's controller over the filled database as the screen shows it first.
Opening openScreen(PromptWorld& w) {
    PromptSettingsController controller(
        PromptSettingsServices{w.graph.database.query(), *w.graph.journal, *w.graph.notifications,
                               *w.graph.clock, *w.graph.appInfo},
        {}, w.screen, w.screen);
    runTask(controller._loadPromptsFromDatabase());
    // The month grid on show: six weeks from the Monday on or before the 1st.
    const QDate first(controller.focusedDay().year(), controller.focusedDay().month(), 1);
    const QDate gridStart = first.addDays(1 - first.dayOfWeek());
    Opening opening;
    for (int day = 0; day < 42; ++day)
        opening.tinted += controller.isMarkedDay(gridStart.addDays(day)) ? 1 : 0;
    opening.listed = controller.reminders().size();
    return opening;
}

void BM_OpenRemindersScreen(benchmark::State& state) {
    PromptWorld& w = world();
    Opening opening = openScreen(w); // warm-up, untimed
    const double cpuStart = processCpuMs();
    for (auto _ : state) {
        opening = openScreen(w);
        benchmark::DoNotOptimize(opening.tinted);
    }
    reportProcessCpu(state, cpuStart);
    state.counters["listed"] = static_cast<double>(opening.listed);
    state.counters["tinted_days"] = opening.tinted;
}
BENCHMARK(BM_OpenRemindersScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The screen's statement through the C API, every column of every row read as text.
long long readRaw(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(
              db,
              "SELECT REMINDERID, TITLE, BODY, HOUR, MINUTE, RECURRENCE_RULE, TARGET_YEAR, "
              "TARGET_MONTH, TARGET_DAY, WEEKDAYS, SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, "
              "IS_ACTIVE, SYNC_FLAGS FROM USER_REMINDERS WHERE ISDELETED = 0 AND (SYNC_FLAGS "
              "IS NULL OR SUBSTR(SYNC_FLAGS, 1, 1) = '0') ORDER BY TITLE ASC",
              -1, &statement, nullptr),
          db);
    long long rows = 0;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < 14; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
        ++rows;
    }
    check(code, db);
    sqlite3_finalize(statement);
    return rows;
}

void BM_RawSqlOfTheReminders(benchmark::State& state) {
    sqlite3* db = nullptr;
    check(sqlite3_open(world().graph.database.databasePath().toUtf8().constData(), &db), db);
    long long rows = readRaw(db); // warm-up, untimed
    const double cpuStart = processCpuMs();
    for (auto _ : state)
        rows = readRaw(db);
    reportProcessCpu(state, cpuStart);
    sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RawSqlOfTheReminders)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
