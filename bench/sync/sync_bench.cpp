// A first sync that takes in 10,000 entries and 1,000 reminders from the server, through the real
// HTTP client and a loopback server, beside inserting the same rows with the raw SQLite C API in
// one transaction. Target: the sync under 2 s and within 3 times the raw insert.
#include "platform/settings_preferences_store.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"

#include <QCoreApplication>
#include "raw_sqlite.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <stdexcept>

using testsupport::runTask;

namespace {

// "prefix" followed by the number (written out so that g++ 12 raises no false -Wrestrict).
std::string numbered(const char* prefix, long long number) {
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

// Both benchmarks build their rows from these counts, so a change here keeps the two timings
// comparable.
constexpr int kEntries = 10000;
constexpr int kReminders = 1000;

// Depends on nothing but `i`, so both benchmarks and every round work on identical entries.
nlohmann::ordered_json serverEntry(int i) {
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    // Adding `i` keeps the ids distinct: entry 5 gets "1700000000000005". The sum needs the 64-bit
    // literal.
    entry["APP_UUID"] = numbered("", 1700000000000000LL + i);
    entry["ENTRYCONTENT"] = numbered("Entry number ", i) +
                            " with a line or two of text, as a journal entry would have.";
    // Days run from 1 to 28, and those below 10 take their leading zero from the prefix: i = 8
    // gives 2025-03-09, i = 9 gives 2025-03-10 and i = 28 starts again at 2025-03-01.
    entry["ENTRYDATE"] =
        numbered(i % 28 < 9 ? "2025-03-0" : "2025-03-", 1 + i % 28) + "T10:20:30.000Z";
    entry["UPDATEDAT"] = "2025-03-01T09:00:00";
    entry["ISHIDDEN"] = 0;
    entry["ENTRY_TYPE"] = i % 5 == 0 ? 1 : 0;
    entry["RECURRENCE_RULE"] = "NONE";
    entry["WEEKEND_BEHAVIOR"] = 0;
    entry["ASSIGNED_TO"] = "";
    entry["PARENT_ENTRY_ID"] = "";
    entry["SYNC_FLAGS"] = "000000000000000";
    return entry;
}

nlohmann::ordered_json serverReminder(int i) {
    nlohmann::ordered_json reminder = nlohmann::ordered_json::object();
    reminder["ReminderID"] = numbered("r", i);
    reminder["Title"] = numbered("Reminder ", i);
    reminder["Body"] = "Something to remember";
    // Hour and minute wrap separately: i = 100 gives hour 4 and minute 40.
    reminder["Hour"] = i % 24;
    reminder["Minute"] = i % 60;
    reminder["RecurrenceRule"] = "DAILY";
    // The raw insert writes NULL for the three target columns instead of binding them, so a date
    // set here would have to be bound there too.
    reminder["TargetYear"] = nullptr;
    reminder["TargetMonth"] = nullptr;
    reminder["TargetDay"] = nullptr;
    reminder["Weekdays"] = "";
    reminder["ShiftToFriday"] = 0;
    reminder["ShowOnCalendar"] = 1;
    reminder["UpdatedAt"] = "2025-03-01T09:00:00";
    reminder["IsDeleted"] = 0;
    reminder["SyncFlags"] = "000000000000000";
    reminder["IsActive"] = 1;
    return reminder;
}

nlohmann::ordered_json serverResult() {
    nlohmann::ordered_json result = nlohmann::ordered_json::object();
    result["status"] = "SUCCESS";
    result["serverChanges"] = nlohmann::ordered_json::array();
    for (int i = 0; i < kEntries; ++i)
        result["serverChanges"].push_back(serverEntry(i));
    result["serverReminders"] = nlohmann::ordered_json::array();
    for (int i = 0; i < kReminders; ++i)
        result["serverReminders"].push_back(serverReminder(i));
    return result;
}

// The result is serialised twice: "d" holds it as a JSON string, with its quotes escaped, not as a
// nested object. A reader has to parse the outer object and then the text inside it.
QByteArray replyBody() {
    nlohmann::ordered_json outer = nlohmann::ordered_json::object();
    outer["d"] = serverResult().dump();
    return QByteArray::fromStdString(outer.dump());
}

void BM_FirstSync(benchmark::State& state) {
    // Built once before the loop, so generating and serialising the rows stays out of the timing.
    const QByteArray body = replyBody();
    TempSettingsScope settings;
    for (auto _ : state) {
        state.PauseTiming();
        // A new server and a new service graph each round make every sync a first one. The server
        // has to exist before the graph, which takes its base address.
        LoopbackHttpServer server;
        server.enqueueJson(body);
        auto graph = std::make_unique<testsupport::ServiceGraph>(
            testsupport::ServiceGraphSetup{QDateTime(), "Europe/Berlin", server.baseUrl(),
                                           nullptr, nullptr, nullptr});
        // Without this query in the paused part, the timed sync would also pay for creating the
        // schema.
        runTask(graph->database.query().genQuery()); // opens the file and creates the schema
        graph->platform.preferences->setInt(prefkeys::kCurrentUserId, 42);
        JournalService& service = *graph->journal;
        state.ResumeTiming();

        // A sync that reports failure marks the run as an error, so a quick failure can't pass for
        // a good time.
        if (!runTask(service.syncWithServer(), std::chrono::minutes(2)))
            state.SkipWithError("The sync failed.");

        state.PauseTiming();
        // Checks the stored rows and not just the reported success. The column comes back as text,
        // so the count is compared with a list holding "10000".
        const QStringList count =
            graph->database.column("SELECT COUNT(*) FROM JOURNAL_ENTRIES");
        if (count != QStringList{QString::number(kEntries)})
            state.SkipWithError("Not every entry arrived.");
        // Taken down while the clock is stopped, so closing the services is not counted as sync
        // time.
        graph.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = kEntries + kReminders;
}
// Wall-clock time is used because a sync also waits for the loopback connection, which CPU time
// would leave out.
BENCHMARK(BM_FirstSync)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);


// The same rows, already converted, inserted with prepared statements in one transaction into
// the schema the program creates.
void BM_RawSqliteInsert(benchmark::State& state) {
    const nlohmann::ordered_json result = serverResult();
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<DatabaseFixture>();
        // The program's own first query creates the tables; the raw connection below then opens
        // the same file.
        runTask(database->query().genQuery());
        sqlite3* db = nullptr;
        check(sqlite3_open(database->databasePath().toUtf8().constData(), &db), db);
        sqlite3_stmt* entry = nullptr;
        sqlite3_stmt* reminder = nullptr;
        // ISDIRTY is a literal 0, so the twelve columns have eleven placeholders and SYNC_FLAGS is
        // bound at 11, not 12.
        check(sqlite3_prepare_v2(db,
                                 "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, "
                                 "ISHIDDEN, UPDATEDAT, ENTRY_TYPE, RECURRENCE_RULE, "
                                 "WEEKEND_BEHAVIOR, ASSIGNED_TO, PARENT_ENTRY_ID, ISDIRTY, "
                                 "SYNC_FLAGS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)",
                                 -1, &entry, nullptr),
              db);
        // Three NULLs and the literal 0 for ISDIRTY take no placeholder, so the numbers bound
        // below lag behind the columns: WEEKDAYS is the tenth column but placeholder 7, and
        // SYNC_FLAGS the seventeenth but placeholder 13.
        check(sqlite3_prepare_v2(db,
                                 "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, "
                                 "MINUTE, RECURRENCE_RULE, TARGET_YEAR, TARGET_MONTH, "
                                 "TARGET_DAY, WEEKDAYS, SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, "
                                 "IS_ACTIVE, UPDATEDAT, ISDIRTY, ISDELETED, SYNC_FLAGS) VALUES "
                                 "(?, ?, ?, ?, ?, ?, NULL, NULL, NULL, ?, ?, ?, ?, ?, 0, ?, ?)",
                                 -1, &reminder, nullptr),
              db);
        state.ResumeTiming();

        // Without an explicit transaction SQLite would commit after each row, and the commits
        // would dominate the time. The timed part also includes reading the fields out of the JSON
        // objects.
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (const auto& e : result["serverChanges"]) {
            bindText(entry, 1, e["APP_UUID"].get<std::string>());
            bindText(entry, 2, e["ENTRYCONTENT"].get<std::string>());
            // Cuts the fraction and the zone, then puts a space at index 10:
            // "2025-03-01T10:20:30.000Z" becomes "2025-03-01 10:20:30".
            std::string date = e["ENTRYDATE"].get<std::string>().substr(0, 19);
            date[10] = ' ';
            bindText(entry, 3, date);
            sqlite3_bind_int(entry, 4, e["ISHIDDEN"].get<int>());
            bindText(entry, 5, e["UPDATEDAT"].get<std::string>());
            sqlite3_bind_int(entry, 6, e["ENTRY_TYPE"].get<int>());
            bindText(entry, 7, e["RECURRENCE_RULE"].get<std::string>());
            sqlite3_bind_int(entry, 8, e["WEEKEND_BEHAVIOR"].get<int>());
            bindText(entry, 9, e["ASSIGNED_TO"].get<std::string>());
            bindText(entry, 10, e["PARENT_ENTRY_ID"].get<std::string>());
            bindText(entry, 11, e["SYNC_FLAGS"].get<std::string>());
            // A finished INSERT returns SQLITE_DONE, which check() accepts; a broken constraint
            // throws and ends the benchmark.
            check(sqlite3_step(entry), db);
            // A stepped statement must be reset before it takes new values. The old bindings
            // survive the reset, so each row has to bind all its placeholders again.
            sqlite3_reset(entry);
        }
        for (const auto& r : result["serverReminders"]) {
            bindText(reminder, 1, r["ReminderID"].get<std::string>());
            bindText(reminder, 2, r["Title"].get<std::string>());
            bindText(reminder, 3, r["Body"].get<std::string>());
            sqlite3_bind_int(reminder, 4, r["Hour"].get<int>());
            sqlite3_bind_int(reminder, 5, r["Minute"].get<int>());
            bindText(reminder, 6, r["RecurrenceRule"].get<std::string>());
            bindText(reminder, 7, r["Weekdays"].get<std::string>());
            sqlite3_bind_int(reminder, 8, r["ShiftToFriday"].get<int>());
            sqlite3_bind_int(reminder, 9, r["ShowOnCalendar"].get<int>());
            sqlite3_bind_int(reminder, 10, r["IsActive"].get<int>());
            bindText(reminder, 11, r["UpdatedAt"].get<std::string>());
            sqlite3_bind_int(reminder, 12, r["IsDeleted"].get<int>());
            bindText(reminder, 13, r["SyncFlags"].get<std::string>());
            check(sqlite3_step(reminder), db);
            sqlite3_reset(reminder);
        }
        // The commit is timed as well, since the transaction's changes become permanent only here.
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);

        state.PauseTiming();
        // Statements go first, because sqlite3_close refuses to close a connection that still has
        // some. The fixture follows once the raw connection is done with its file.
        sqlite3_finalize(entry);
        sqlite3_finalize(reminder);
        sqlite3_close(db);
        database.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = kEntries + kReminders;
}
BENCHMARK(BM_RawSqliteInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace
