// The server's request handlers, in process over a temporary database: every operation's body,
// with and without a session. Whatever arrives, the reply is the {"d": ...} envelope around an
// object with a text "status", and the status is one the handlers give for a request (a 500 means
// an input escaped the handlers' own checks).
//
// Input: a byte choosing the operation, a byte of flags (1: send the session's token, 2: send a
// token nobody holds, 4: take the rest as the payload and wrap it in the operation's member like
// the client does), then the body.
#include "fuzz_check.h"

#include "http_server.h"
#include "sqlite_storage.h"
#include "trivia_bank.h"
#include "wire.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace jotvale::server;
using fuzzcheck::require;

struct Operation {
    const char* name;
    const char* member; // the member that carries the payload, or null for plain bodies
};
constexpr Operation operations[] = {
    {"USERLOGIN", "loginPayloadJson"},  {"REGISTERUSER", "registerPayloadJson"},
    {"SYNCDATABASE", "syncPayloadJson"}, {"SUBMITTRIVIASCORE", "payloadJson"},
    {"LOGOUT", nullptr},                 {"SEEDDAILYTRIVIA", nullptr},
    {"GETDAILYCHALLENGE", nullptr},      {"GETDAILYCHAMP", nullptr},
    {"NOSUCHOPERATION", nullptr},
};

// One server for the whole run, with one account whose session the inputs may use.
class InProcessServer {
public:
    InProcessServer()
        : folder_(std::filesystem::temp_directory_path() /
                  ("jotvale-server-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        storage_ = std::make_unique<SqliteStorage>((folder_ / "server.db").string());
        bank_ = std::make_unique<TriviaBank>(TriviaBank::load(JOTVALE_SERVER_QUESTIONS_FILE));
        ServerSettings settings;
        settings.passwordCost = PasswordCost::minimum();
        // A second per request, so rows and sessions keep moving in time.
        settings.clock = [this] { return now_ += 1'000'000; };
        settings.log = [](const std::string&) {};
        server_ = std::make_unique<HttpServer>(*storage_, *bank_, settings);

        require(openSession("REGISTERUSER", "registerPayloadJson",
                            Json{{"Username", userName}, {"Email", "fuzz@example.org"},
                                 {"Password", password}}),
                "the fuzzing account is registered");
    }
    ~InProcessServer() {
        server_.reset();
        storage_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    HttpServer& server() { return *server_; }
    const std::string& token() const { return token_; }

    // A fresh session for the account, as an input may have logged it out. While failed logins
    // of other inputs hold the account back, the old token stays.
    void logInAgain() {
        openSession("USERLOGIN", "loginPayloadJson",
                    Json{{"Username", userName}, {"Password", password}});
    }

    // The "d" object of a reply body; discarded JSON when the body is not the envelope.
    static Json innerOf(const std::string& body) {
        const Json outer = Json::parse(body, nullptr, false);
        if (!outer.is_object() || !outer.contains("d") || !outer["d"].is_string())
            return Json::value_t::discarded;
        return Json::parse(outer["d"].get<std::string>(), nullptr, false);
    }

private:
    static constexpr const char* userName = "fuzz";
    static constexpr const char* password = "correct horse battery";

    bool openSession(const char* operation, const char* member, const Json& payload) {
        const OperationReply reply = server_->serveInProcess(
            operation, Json{{member, payload.dump()}}.dump(), std::nullopt);
        const Json inner = innerOf(reply.body);
        if (!inner.is_object() || !inner.contains("token") || !inner["token"].is_string())
            return false;
        token_ = inner["token"].get<std::string>();
        return true;
    }

    std::filesystem::path folder_;
    std::unique_ptr<SqliteStorage> storage_;
    std::unique_ptr<TriviaBank> bank_;
    std::unique_ptr<HttpServer> server_;
    std::atomic<Micros> now_{1'740'823'200'000'000}; // 2025-03-01T10:00:00Z
    std::string token_;
};

InProcessServer* server;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    server = new InProcessServer();
    std::atexit([] { delete server; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzcheck::Input input(data, size);
    const Operation& operation = operations[input.takeByte() % std::size(operations)];
    const std::uint8_t flags = input.takeByte();
    std::string body(input.bytes);
    if ((flags & 4) && operation.member)
        body = Json{{operation.member, body}}.dump(-1, ' ', false, Json::error_handler_t::replace);

    std::optional<std::string> authorization;
    if (flags & 1)
        authorization = "Bearer " + server->token();
    else if (flags & 2)
        authorization = "Bearer " + std::string(64, '0');

    const OperationReply reply = server->server().serveInProcess(operation.name, body, authorization);
    const std::string detail = std::string(operation.name) + " " + std::to_string(reply.status) +
                               "\n" + body + "\nreply: " + reply.body;
    require(reply.status == 200 || reply.status == 400 || reply.status == 404,
            "every request gets a reply the handlers chose", detail);
    const Json inner = InProcessServer::innerOf(reply.body);
    require(inner.is_object() && inner.contains("status") && inner["status"].is_string(),
            "every reply is an envelope around a status", detail);
    if (operation.name == std::string_view("LOGOUT") ||
        operation.name == std::string_view("USERLOGIN"))
        server->logInAgain();
    require(inner["status"] != statusSuccess || reply.status == 200,
            "a reply that says it succeeded has status 200", detail);
    return 0;
}
