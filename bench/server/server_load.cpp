// Starts the server in this process on a free port and lets many clients sync new entries at the
// same time, each on its own thread and connection. Prints requests per second and latency
// percentiles for each scenario.
//
//   server_load [--clients N] [--entries N]
#include "http_server.h"
#include "sqlite_storage.h"
#include "trivia_bank.h"
#include "wire.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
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

void runClient(int port, Client& client, int index, int totalEntries, int perRequest) {
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    http.set_read_timeout(60, 0);
    static std::atomic<long long> nextId{1'700'000'000'000'000};
    for (int sent = 0; sent < totalEntries; sent += perRequest) {
        Json entries = Json::array();
        for (int k = 0; k < perRequest && sent + k < totalEntries; ++k) {
            Json e;
            e["AppUUID"] = std::to_string(nextId++);
            e["EntryContent"] = entryContent(index, sent + k);
            e["EntryDate"] = "2025-03-01 09:00:00";
            e["IsHidden"] = 0;
            e["UpdatedAt"] = "2025-03-01T09:00:00";
            entries.push_back(std::move(e));
        }
        Json payload;
        payload["UserID"] = client.userId;
        payload["LastSyncTime"] = client.lastSync;
        payload["DeviceId"] = client.deviceId;
        payload["ClientChanges"] = std::move(entries);
        payload["ClientReminders"] = Json::array();
        payload["ClientUrls"] = Json::array();
        payload["ClientNotebooks"] = Json::array();
        const std::string body = Json{{"syncPayloadJson", payload.dump()}}.dump();
        const httplib::Headers headers{{"Authorization", "Bearer " + client.token}};

        const auto start = Steady::now();
        auto res = http.Post("/MobileSync.aspx/SYNCDATABASE", headers, body, "application/json");
        const auto ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
        client.latenciesMs.push_back(ms);
        if (!res || res->status != 200 || decodeInner(res->body).value("status", "") != "SUCCESS") {
            if (client.failures++ == 0)
                client.firstFailure = res ? "HTTP " + std::to_string(res->status) + " " + res->body
                                          : "transport: " + httplib::to_string(res.error());
            continue;
        }
        client.lastSync = formatUtcTime(systemClock()());
    }
}

void runScenario(const Scenario& scenario, int clients, int entriesPerClient) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("jotvale-server-load-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    {
        SqliteStorage storage((folder / "server.db").string());
        const TriviaBank bank = TriviaBank::load(JOTVALE_SERVER_QUESTIONS_FILE);
        ServerSettings settings;
        settings.passwordCost = PasswordCost::minimum(); // accounts are set up, not measured
        settings.log = [](const std::string&) {};
        // Every client comes from 127.0.0.1: let that one address hold all their connections.
        settings.connections.connectionsPerAddress = static_cast<std::size_t>(clients) + 1;
        HttpServer server(storage, bank, settings);
        const int port = server.bindAnyPort("127.0.0.1");
        std::thread serving([&] { server.listen(); });

        std::vector<Client> state(static_cast<std::size_t>(clients));
        {
            httplib::Client http("127.0.0.1", port);
            for (int i = 0; i < clients; ++i) {
                const std::string name =
                    scenario.sharedUser ? "shared" : "client" + std::to_string(i);
                const Json reply = account(http, name, !scenario.sharedUser || i == 0);
                state[i].userId = reply.value("userId", std::int64_t{0});
                state[i].token = reply.value("token", "");
                state[i].deviceId = "Load_" + std::to_string(i);
            }
        }

        const auto start = Steady::now();
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i)
            threads.emplace_back(runClient, port, std::ref(state[i]), i, entriesPerClient,
                                 scenario.entriesPerRequest);
        for (auto& t : threads)
            t.join();
        const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
        server.stop();
        serving.join();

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
        const auto pct = [&](double p) {
            return all.empty()
                       ? 0.0
                       : all[std::min(all.size() - 1, static_cast<std::size_t>(p * all.size()))];
        };
        std::printf("%-44s %6zu requests  %8.1f req/s  %9.0f entries/s  p50 %7.1f ms  p99 %7.1f ms"
                    "  max %7.1f ms  failures %d\n",
                    scenario.name, all.size(), all.size() / seconds,
                    clients * entriesPerClient / seconds, pct(0.50), pct(0.99),
                    all.empty() ? 0.0 : all.back(), failures);
        if (failures > 0)
            std::printf("  first failure: %s\n", firstFailure.substr(0, 200).c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace

int main(int argc, char** argv) {
    int clients = 20;
    int entries = 500;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--clients")
            clients = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--entries")
            entries = std::max(1, std::atoi(argv[i + 1]));
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("%d clients, %d new entries each, all at once\n", clients, entries);
    const Scenario scenarios[] = {
        {"one entry per sync, separate accounts", 1, false},
        // Every reply here also carries what the other devices sent lately (including the rows
        // re-sent within the clock margin), so this one grows with the square of the traffic.
        {"25 entries per sync, one account, many devices", 25, true},
        {"all entries in one sync, separate accounts", entries, false},
    };
    for (const Scenario& s : scenarios)
        runScenario(s, clients, entries);
    return 0;
}
