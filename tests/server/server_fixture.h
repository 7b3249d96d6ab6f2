#pragma once

#include "http_server.h"
#include "test_storage.h"
#include "trivia_bank.h"
#include "wire.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace jotvale::server::testing {

struct Reply {
    int httpStatus = 0;
    Json inner; // the decoded "d"
    bool ok() const { return httpStatus == 200 && inner.value("status", "") == "SUCCESS"; }
};

// One client database: the account it logged in with and what it remembers between syncs.
struct Device {
    std::int64_t userId = 0;
    std::string token;
    std::string deviceId;
    std::string lastSyncTime = "1900-01-01T00:00:00";
    int port = 0; // the server instance it talks to; 0 for the first one
};

// A real server on a free port of 127.0.0.1, over a fresh database of the backend under test, with a
// clock the test moves by hand. More instances of the server can share that database.
class ServerFixture : public ::testing::Test {
protected:
    static constexpr Micros startTime = 1'740'823'200'000'000; // 2025-03-01T10:00:00Z

    void SetUp() override;
    void TearDown() override;

    // To the first instance, or to the one listening on `port`.
    Reply post(const std::string& operation, const std::string& body,
               const std::optional<std::string>& token = std::nullopt, int port = 0);
    // The usual envelope: the payload as JSON text inside the named member.
    Reply call(const std::string& operation, const std::string& member, const Json& payload,
               const std::optional<std::string>& token = std::nullopt, int port = 0);

    Reply registerUser(const std::string& name, const std::string& password);
    Reply login(const std::string& name, const std::string& password);
    // Registers (first time) or logs in, and gives a device holding that session.
    Device device(const std::string& name, const std::string& deviceId);

    // Sends the given uploads like the client does and, when accepted, moves the device's
    // "LastSyncTime" to the clock's time and the clock on by a second.
    Reply sync(Device& device, const Json& entries = Json::array(),
               const Json& reminders = Json::array(), const Json& urls = Json::array(),
               const Json& notebooks = Json::array());
    static Json syncPayload(const Device& device, const Json& entries, const Json& reminders,
                            const Json& urls, const Json& notebooks);

    void advance(Micros by) { now_ += by; }
    // Waits (a few seconds at most) until at least `expected` lines are there.
    std::vector<std::string> logLines(std::size_t expected);
    Storage& storage() { return *storage_; }
    Backend backend() const { return database_->backend(); }
    // Starts one more server instance, with a store of its own over the same database, and gives
    // its port.
    int addInstance();
    HttpServer& server() { return *server_; }
    int port() const { return port_; }

    static Json entry(const std::string& id, const std::string& content,
                      const std::string& date = "2025-03-01 09:00:00");
    static std::vector<std::string> ids(const Json& rows, const char* idMember = "AppUUID");

    std::size_t maxBodyBytes_ = 1024 * 1024;
    // Lets a test narrow the limits before the server starts.
    virtual void configure(ServerSettings&) {}

    // A plain TCP connection to the server from the given local address (any of 127.0.0.0/8),
    // for requests the HTTP client would not send; -1 when it cannot connect.
    int connectFrom(const std::string& localAddress);
    // What the server sends until it closes the connection or `wait` passes; `closed` tells which.
    static std::string readUntilClosed(int socket, std::chrono::milliseconds wait, bool& closed);

private:
    struct Instance {
        std::unique_ptr<Storage> storage;
        std::unique_ptr<HttpServer> server;
        std::thread thread;
    };
    ServerSettings settings();

    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<Storage> storage_;
    std::optional<TriviaBank> bank_;
    std::unique_ptr<HttpServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::vector<Instance> instances_;
    std::atomic<Micros> now_{startTime};
    std::mutex logMutex_;
    std::vector<std::string> log_;
    std::map<std::string, std::string> passwords_;
};

} // namespace jotvale::server::testing
