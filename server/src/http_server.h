#pragma once

#include "accounts.h"
#include "connection_guard.h"
#include "credentials.h"
#include "memory_return.h"
#include "request_log.h"
#include "storage.h"
#include "sync_service.h"
#include "trivia_bank.h"
#include "trivia_service.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
} // namespace httplib

namespace jotvale::server {

struct TlsFiles {
    std::string certificate;
    std::string privateKey;
};

struct ServerSettings {
    PasswordCost passwordCost = PasswordCost::interactive();
    Clock clock = systemClock();
    LogSink log = standardOutputLog();
    std::optional<TlsFiles> tls;
    std::size_t maxBodyBytes = 32u * 1024 * 1024;
    ConnectionLimits connections;
    LoginLimits logins;
    HashingLimits hashing;
    MemoryReturnSettings memoryReturn;
};

// The status and body of one operation's reply.
struct OperationReply {
    int status = 0;
    std::string body;
};

// The HTTP face of the server: routes, the reply envelope, refusals and the request log.
class HttpServer {
public:
    HttpServer(Storage& storage, const TriviaBank& bank, ServerSettings settings);
    ~HttpServer();

    // False when TLS was asked for and the certificate or key could not be loaded.
    bool valid() const;
    bool bind(const std::string& host, int port);
    int bindAnyPort(const std::string& host); // the port, or -1
    // Serves until stop(); call from the thread that should run the accept loop.
    bool listen();
    // True from the moment listen() serves until it returns. A stop() before that moment is
    // lost, so whoever starts listen() on another thread waits for this before stopping it.
    bool running() const;
    void stop();

    // Answers one operation whose body has arrived, as the route does, without a connection:
    // for tools that drive the handlers in process. `authorization` is the Authorization
    // header's value, when the request has one. Nothing is logged.
    OperationReply serveInProcess(const std::string& operation, const std::string& body,
                                  const std::optional<std::string>& authorization);

    // Large bodies read at the same time; more wait for none but are answered "busy".
    static constexpr int largeBodySlots = 4;

private:
    void installRoutes();
    bool widenBacklog();
    // Whether the body read since the request's head keeps the pace the limits ask.
    bool bodyOnPace(std::size_t received) const;
    void receiveOperation(const std::string& name, const httplib::Request& req,
                          httplib::Response& res, const httplib::ContentReader& reader);
    // The refusal for an operation that needs a session the request does not carry, or nothing.
    std::optional<std::string> sessionRefusal(const std::string& name,
                                              const httplib::Request& req);
    void handleOperation(const std::string& name, std::string body,
                         const httplib::Request& req, httplib::Response& res);

    ServerSettings settings_;
    // Outlives the HTTP library's work queue, which reports to it until the last worker ends.
    ConnectionGuard guard_;
    // Also told by the workers, until the last one ends.
    MemoryReturn memoryReturn_;
    PasswordHasher hasher_;
    Accounts accounts_;
    SyncService sync_;
    TriviaService trivia_;
    std::unique_ptr<httplib::Server> http_;
    std::atomic<int> largeBodies_{0};
    int listener_ = -1;
};

} // namespace jotvale::server
