// Lets many clients sync new entries at the same time, each on its own thread and connection,
// against the server in a child process, and prints requests per second, latency percentiles
// and the server's processor use for each scenario. Then times a first sync of many entries
// against the same rows inserted directly through SQLite in one transaction.
//
//   server_load [--clients N] [--entries N] [--first-sync N] [--repeats N]
//               [--only load|first-sync] [--postgres CLUSTER_URI] [--instances N]
//               [--pause-ms N]
//
// With --postgres the servers run over a fresh database in that PostgreSQL cluster (a URI
// without a database, as scripts/postgres-test-server prints), --instances of them sharing it.
#include "bench_database.h"
#include "server_process.h"
#include "sqlite_statement.h"
#include "pg_storage.h"
#include "sqlite_storage.h"
#include "sync_payload.h"
#include "time_stamps.h"
#include "wire.h"

#include <httplib.h>
#include <pqxx/pqxx>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace jotvale::server;
using Steady = std::chrono::steady_clock;

namespace {

struct Scenario {
    const char* name;
    int entriesPerRequest;
    bool sharedUser; // all clients are devices of one account, so replies carry the others' rows
};

struct Client {
    std::int64_t userId = 0;
    std::string token;
    std::string deviceId;
    std::string lastSync = "1900-01-01T00:00:00";
    std::vector<double> latenciesMs;
    int failures = 0;
    std::string firstFailure;
};

// Where the servers keep their data, and how many of them share it.
struct Setup {
    std::string postgresCluster; // empty: SQLite
    int instances = 1;
    // Idle time before each timed first sync, e.g. long enough for the server to have given the
    // memory of the one before back to the system.
    std::chrono::milliseconds pause{0};
};

Json decodeInner(const std::string& body) {
    const Json outer = Json::parse(body, nullptr, false);
    if (!outer.is_object() || !outer.contains("d"))
        return Json();
    return Json::parse(outer["d"].get<std::string>(), nullptr, false);
}

Json account(httplib::Client& http, const std::string& name, bool registerFirst) {
    Json payload{{"Username", name}, {"Email", name + "@example.org"}, {"Password", "load test"}};
    const char* op = registerFirst ? "/MobileSync.aspx/REGISTERUSER" : "/MobileSync.aspx/USERLOGIN";
    const char* member = registerFirst ? "registerPayloadJson" : "loginPayloadJson";
    auto res = http.Post(op, Json{{member, payload.dump()}}.dump(), "application/json");
    return res ? decodeInner(res->body) : Json();
}

std::string entryContent(int client, int n) {
    return R"([{"insert":"Load test note )" + std::to_string(client) + "/" + std::to_string(n) +
           R"(: a few lines of text, much like a short journal entry.\n"},)"
           R"({"insert":"Second line","attributes":{"bold":true}},{"insert":"\n"}])";
}

// `count` new entries of one client, numbered from `first`, with ids no other client uses.
Json newEntries(int client, int first, int count) {
    static std::atomic<long long> nextId{1'700'000'000'000'000};
    Json entries = Json::array();
    for (int k = 0; k < count; ++k) {
        Json e;
        e["AppUUID"] = std::to_string(nextId++);
        e["EntryContent"] = entryContent(client, first + k);
        e["EntryDate"] = "2025-03-01 09:00:00";
        e["IsHidden"] = 0;
        e["UpdatedAt"] = "2025-03-01T09:00:00";
        entries.push_back(std::move(e));
    }
    return entries;
}

// The sync payload's JSON text, before it is wrapped in the request body.
std::string syncPayload(const Client& client, Json entries) {
    Json payload;
    payload["UserID"] = client.userId;
    payload["LastSyncTime"] = client.lastSync;
    payload["DeviceId"] = client.deviceId;
    payload["ClientChanges"] = std::move(entries);
    payload["ClientReminders"] = Json::array();
    payload["ClientUrls"] = Json::array();
    payload["ClientNotebooks"] = Json::array();
    return payload.dump();
}

std::string syncBody(const std::string& payload) {
    return Json{{"syncPayloadJson", payload}}.dump();
}

std::string syncBody(const Client& client, Json entries) {
    return syncBody(syncPayload(client, std::move(entries)));
}

// Sends one sync and records its latency; false (and the failure noted) unless it succeeded.
bool timedSync(httplib::Client& http, Client& client, const std::string& body) {
    const httplib::Headers headers{{"Authorization", "Bearer " + client.token}};
    const auto start = Steady::now();
    auto res = http.Post("/MobileSync.aspx/SYNCDATABASE", headers, body, "application/json");
    client.latenciesMs.push_back(
        std::chrono::duration<double, std::milli>(Steady::now() - start).count());
    if (res && res->status == 200 && decodeInner(res->body).value("status", "") == "SUCCESS")
        return true;
    if (client.failures++ == 0)
        client.firstFailure = res ? "HTTP " + std::to_string(res->status) + " " + res->body
                                  : "transport: " + httplib::to_string(res.error());
    return false;
}

void runClient(int port, Client& client, int index, int totalEntries, int perRequest) {
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    http.set_read_timeout(60, 0);
    for (int sent = 0; sent < totalEntries; sent += perRequest) {
        const int count = std::min(perRequest, totalEntries - sent);
        if (timedSync(http, client, syncBody(client, newEntries(index, sent, count))))
            client.lastSync = formatUtcTime(systemClock()());
    }
}

double percentile(const std::vector<double>& sorted, double p) {
    return sorted.empty()
               ? 0.0
               : sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * sorted.size()))];
}

// The server instances over one fresh database, and their processor time together.
class Servers {
public:
    Servers(const BenchDatabase& database, int instances, std::size_t connectionsPerAddress) {
        for (int i = 0; i < instances; ++i)
            processes_.push_back(
                std::make_unique<ServerProcess>(database.location(), connectionsPerAddress));
    }
    // Clients are spread over the instances in turn, as a load balancer would.
    int portFor(int client) const {
        return processes_[static_cast<std::size_t>(client) % processes_.size()]->port();
    }
    ~Servers() {
        for (const auto& process : processes_)
            process->requestStop();
    }
    double cpuSeconds() const {
        double total = 0;
        for (const auto& process : processes_)
            total += process->cpuSeconds();
        return total;
    }

private:
    std::vector<std::unique_ptr<ServerProcess>> processes_;
};

void runScenario(const Scenario& scenario, int clients, int entriesPerClient, const Setup& setup) {
    const BenchDatabase database(setup.postgresCluster);
    // Every client's connection, and room for the ones being replaced: a client whose kept-alive
    // connection the server ends opens a new one while the old one may still count.
    const Servers server(database, setup.instances, static_cast<std::size_t>(clients) * 4);

    std::vector<Client> state(static_cast<std::size_t>(clients));
    {
        httplib::Client http("127.0.0.1", server.portFor(0));
        for (int i = 0; i < clients; ++i) {
            const std::string name = scenario.sharedUser ? "shared" : "client" + std::to_string(i);
            const Json reply = account(http, name, !scenario.sharedUser || i == 0);
            state[i].userId = reply.value("userId", std::int64_t{0});
            state[i].token = reply.value("token", "");
            state[i].deviceId = "Load_" + std::to_string(i);
        }
    }

    const double cpuBefore = server.cpuSeconds();
    const auto start = Steady::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back(runClient, server.portFor(i), std::ref(state[i]), i, entriesPerClient,
                             scenario.entriesPerRequest);
    for (auto& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    const double serverCores = (server.cpuSeconds() - cpuBefore) / seconds;

    std::vector<double> all;
    int failures = 0;
    std::string firstFailure;
    for (const Client& c : state) {
        all.insert(all.end(), c.latenciesMs.begin(), c.latenciesMs.end());
        failures += c.failures;
        if (firstFailure.empty())
            firstFailure = c.firstFailure;
    }
    std::sort(all.begin(), all.end());
    std::printf("%-48s %6zu requests %8.1f req/s %7.0f entries/s  p50 %7.1f  p95 %7.1f"
                "  p99 %7.1f  max %7.1f ms  server CPU %.2f cores  failures %d\n",
                scenario.name, all.size(), all.size() / seconds,
                clients * entriesPerClient / seconds, percentile(all, 0.50),
                percentile(all, 0.95), percentile(all, 0.99), all.empty() ? 0.0 : all.back(),
                serverCores, failures);
    if (failures > 0)
        std::printf("  first failure: %s\n", firstFailure.substr(0, 200).c_str());
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The rows of an upload exactly as the server stores them: each entry's id and its text with
// all the members of an entry, read by the server's own reader.
std::vector<UploadedRow> storedRows(const std::string& payload) {
    return std::move(SyncPayload::read(payload).rows(RowKind::Entry));
}

// `rows` inserted into the server's entry table as one user's, in one transaction on a
// connection with the server's settings, stamped alike as the server stamps one sync's rows.
// Milliseconds from BEGIN to COMMIT, and the processor time spent in them.
std::pair<double, double> insertDirectly(sqlite3* db, std::int64_t userId,
                                         const std::vector<UploadedRow>& rows) {
    const double cpuStart = processCpuMs();
    const auto start = Steady::now();
    execute(db, "BEGIN IMMEDIATE");
    {
        SqliteStatement insert(db, "INSERT INTO JOURNAL_ENTRIES (USER_ID, ROW_ID, BODY,"
                                   " CHANGED_AT, CHANGED_SESSION, CHANGED_DEVICE)"
                                   " VALUES (?, ?, ?, ?, ?, ?)");
        const Micros stamp = systemClock()();
        for (const UploadedRow& row : rows) {
            insert.bind(1, userId).bind(2, row.id).bind(3, row.body).bind(4, stamp);
            insert.bind(5, userId).bind(6, "Load_first").run();
            insert.reset();
        }
    }
    execute(db, "COMMIT");
    return {std::chrono::duration<double, std::milli>(Steady::now() - start).count(),
            processCpuMs() - cpuStart};
}

// The same, through PostgreSQL: one prepared insert per row, in one transaction.
std::pair<double, double> insertDirectly(pqxx::connection& db, std::int64_t userId,
                                         const std::vector<UploadedRow>& rows) {
    const double cpuStart = processCpuMs();
    const auto start = Steady::now();
    pqxx::work t(db);
    const Micros stamp = systemClock()();
    std::int64_t order = 0;
    for (const UploadedRow& row : rows)
        t.exec_prepared("insert", userId, row.id, row.body, stamp, userId, "Load_first", ++order);
    t.commit();
    return {std::chrono::duration<double, std::milli>(Steady::now() - start).count(),
            processCpuMs() - cpuStart};
}

// A device with an empty journal and `entries` entries syncs for the first time; each repeat is
// a new account. The same rows then go straight into a fresh database of the same schema.
void runFirstSync(int entries, int repeats, const Setup& setup) {
    BenchDatabase database(setup.postgresCluster);
    std::vector<double> syncMs;
    std::vector<double> syncCpuMs;
    std::vector<double> directMs;
    std::vector<double> directCpuMs;
    std::vector<std::vector<UploadedRow>> uploads; // as stored
    int failures = 0;
    std::string firstFailure;
    {
        ServerProcess server(database.location(), 2);
        httplib::Client http("127.0.0.1", server.port());
        http.set_read_timeout(120, 0);
        for (int r = 0; r < repeats; ++r) {
            const Json reply = account(http, "first" + std::to_string(r), true);
            Client client;
            client.userId = reply.value("userId", std::int64_t{0});
            client.token = reply.value("token", "");
            client.deviceId = "Load_first";
            const std::string payload = syncPayload(client, newEntries(r, 0, entries));
            uploads.push_back(storedRows(payload));
            const std::string body = syncBody(payload);
            std::this_thread::sleep_for(setup.pause);
            const double cpuBefore = server.cpuSeconds();
            if (!timedSync(http, client, body) && failures++ == 0)
                firstFailure = client.firstFailure;
            syncCpuMs.push_back((server.cpuSeconds() - cpuBefore) * 1e3);
            syncMs.push_back(client.latenciesMs.back());
        }
    }
    if (database.isPostgres()) {
        const std::string url = database.sibling("direct");
        { PgStorage schema(url); } // the server's schema, then closed
        pqxx::connection db(url);
        db.prepare("insert", "INSERT INTO JOURNAL_ENTRIES (USER_ID, ROW_ID, BODY, CHANGED_AT,"
                             " CHANGED_SESSION, CHANGED_DEVICE, CHANGED_ORDER)"
                             " VALUES ($1, $2, $3, $4, $5, $6, $7)");
        for (int r = 0; r < repeats; ++r) {
            const auto [wall, cpu] = insertDirectly(db, r + 1, uploads[static_cast<std::size_t>(r)]);
            directMs.push_back(wall);
            directCpuMs.push_back(cpu);
        }
    } else {
        const std::string path = database.sibling("direct.db");
        { SqliteStorage schema(path); } // the server's schema and settings, then closed
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
            throw StorageError("cannot open " + path);
        execute(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;");
        for (int r = 0; r < repeats; ++r) {
            const auto [wall, cpu] = insertDirectly(db, r + 1, uploads[static_cast<std::size_t>(r)]);
            directMs.push_back(wall);
            directCpuMs.push_back(cpu);
        }
        sqlite3_close(db);
    }
    const double sync = median(syncMs);
    const double direct = median(directMs);
    const double syncCpu = median(syncCpuMs);
    const double directCpu = median(directCpuMs);
    // The processor times are robust against other load on the machine.
    std::printf("first sync of %d entries, median of %d: sync %.1f ms (server CPU %.0f ms), the"
                " same inserts through %s in one transaction %.1f ms (CPU %.0f ms),"
                " ratio %.2f (CPU %.2f)  failures %d\n",
                entries, repeats, sync, syncCpu, database.isPostgres() ? "PostgreSQL" : "SQLite",
                direct, directCpu,
                direct > 0 ? sync / direct : 0.0, directCpu > 0 ? syncCpu / directCpu : 0.0,
                failures);
    if (failures > 0)
        std::printf("  first failure: %s\n", firstFailure.substr(0, 200).c_str());
}

} // namespace

int main(int argc, char** argv) {
    int clients = 20;
    int entries = 500;
    int firstSyncEntries = 10'000;
    int repeats = 5;
    std::string only;
    Setup setup;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--clients")
            clients = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--entries")
            entries = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--first-sync")
            firstSyncEntries = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--repeats")
            repeats = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--only")
            only = argv[i + 1];
        else if (flag == "--postgres")
            setup.postgresCluster = argv[i + 1];
        else if (flag == "--instances")
            setup.instances = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--pause-ms")
            setup.pause = std::chrono::milliseconds(std::max(0, std::atoi(argv[i + 1])));
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (only != "first-sync") {
        std::printf("%d clients, %d new entries each, all at once, %d instance(s) over %s\n",
                    clients, entries, setup.instances,
                    setup.postgresCluster.empty() ? "SQLite" : "PostgreSQL");
        const Scenario scenarios[] = {
            {"one entry per sync, separate accounts", 1, false},
            // Every reply here also carries what the other devices sent lately (including the
            // rows re-sent within the clock margin), so this one grows with the square of the
            // traffic.
            {"25 entries per sync, one account, many devices", 25, true},
            {"all entries in one sync, separate accounts", entries, false},
        };
        for (const Scenario& s : scenarios)
            runScenario(s, clients, entries, setup);
    }
    if (only != "load")
        runFirstSync(firstSyncEntries, repeats, setup);
    return 0;
}
