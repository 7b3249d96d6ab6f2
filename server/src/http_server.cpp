#include "http_server.h"

#include "sqlite_statement.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <sys/socket.h>
#include <limits>

namespace jotvale::server {
namespace {

constexpr const char* operationPrefix = "/MobileSync.aspx/";
constexpr std::size_t maxPublicQuestions = 50;
// Bodies of operations without a session are never larger than this.
constexpr std::size_t smallBodyBytes = 64 * 1024;
// Bodies above this are read only for a known session, and only largeBodySlots at once.
constexpr std::size_t largeBodyBytes = 1024 * 1024;
constexpr const char* tooLargeMessage = "The request is too large.";
constexpr const char* tooSlowMessage = "The request took too long to arrive.";

bool needsSession(const std::string& operation) {
    return operation == "SYNCDATABASE" || operation == "SUBMITTRIVIASCORE";
}

// One of a fixed number of places for a large body being read and worked on; taken() is false
// when all were in use. The memory such a body needed goes back to the system once they stop.
class LargeBodySlot {
public:
    LargeBodySlot(std::atomic<int>& inUse, MemoryReturn& memory)
        : inUse_(inUse)
        , memory_(memory)
        , taken_(inUse_.fetch_add(1) < HttpServer::largeBodySlots) {
        if (taken_)
            memory_.largeBodyStarted();
    }
    ~LargeBodySlot() {
        if (taken_)
            memory_.largeBodyEnded();
        inUse_.fetch_sub(1);
    }
    LargeBodySlot(const LargeBodySlot&) = delete;
    LargeBodySlot& operator=(const LargeBodySlot&) = delete;
    bool taken() const { return taken_; }

private:
    std::atomic<int>& inUse_;
    MemoryReturn& memory_;
    bool taken_;
};

// One request runs on one worker thread from routing to the log line, so these carry what the
// handler learnt to the logger without touching the reply.
thread_local std::chrono::steady_clock::time_point requestStart;
thread_local std::optional<std::int64_t> requestUser;
thread_local std::string requestOutcome;
thread_local std::size_t requestOddReminders = 0;

std::optional<std::string_view> bearerToken(const httplib::Request& req) {
    const auto found = req.headers.find("Authorization");
    if (found == req.headers.end())
        return std::nullopt;
    std::string_view value = found->second;
    constexpr std::string_view scheme = "Bearer ";
    if (value.size() < scheme.size() ||
        !std::equal(scheme.begin(), scheme.end(), value.begin(),
                    [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        return std::string_view{};
    value.remove_prefix(scheme.size());
    while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ')
        value.remove_suffix(1);
    return value;
}

void answerText(httplib::Response& res, int status, const std::string& inner,
                const std::string& outcome) {
    res.status = status;
    Json outer;
    outer["d"] = inner;
    res.set_content(outer.dump(-1, ' ', false, Json::error_handler_t::replace), jsonContentType);
    requestOutcome = outcome;
}

void answer(httplib::Response& res, int status, const Json& inner) {
    res.status = status;
    res.set_content(encodeReply(inner), jsonContentType);
    const auto found = inner.find("status");
    requestOutcome = found != inner.end() && found->is_string() ? found->get<std::string>() : "-";
}

} // namespace

HttpServer::HttpServer(Storage& storage, const TriviaBank& bank, ServerSettings settings)
    : settings_(std::move(settings))
    , guard_(settings_.connections)
    , memoryReturn_(settings_.memoryReturn)
    , hasher_(settings_.passwordCost, settings_.hashing)
    , accounts_(storage, hasher_, settings_.clock, settings_.logins)
    , sync_(storage, accounts_, settings_.clock)
    , trivia_(storage, bank, accounts_, settings_.clock) {
    keepFreedMemoryForReuse();
    if (settings_.tls)
        http_ = std::make_unique<httplib::SSLServer>(settings_.tls->certificate.c_str(),
                                                     settings_.tls->privateKey.c_str());
    else
        http_ = std::make_unique<httplib::Server>();
    installRoutes();
}

HttpServer::~HttpServer() {
    stop();
}

bool HttpServer::valid() const {
    return http_->is_valid();
}
bool HttpServer::bind(const std::string& host, int port) {
    return http_->bind_to_port(host, port) && widenBacklog();
}
int HttpServer::bindAnyPort(const std::string& host) {
    const int port = http_->bind_to_any_port(host);
    return port > 0 && widenBacklog() ? port : -1;
}
bool HttpServer::widenBacklog() {
    // The library listens with a fixed short backlog; listening again on the same socket only
    // changes its length.
    return listener_ >= 0 && ::listen(listener_, settings_.connections.listenBacklog) == 0;
}
bool HttpServer::listen() {
    return http_->listen_after_bind();
}
bool HttpServer::running() const {
    return http_->is_running();
}
void HttpServer::stop() {
    http_->stop();
}

void HttpServer::installRoutes() {
    http_->set_payload_max_length(settings_.maxBodyBytes);
    // Replies go out in more than one write; without this, Nagle's algorithm meeting the peer's
    // delayed acknowledgement adds some 40 ms to every exchange.
    http_->set_tcp_nodelay(true);
    // A worker serves one kept-alive connection at a time, so the pool bounds how many devices can
    // hold a connection open at once; the guard keeps slow clients from holding one for long.
    http_->new_task_queue = [this] { return guard_.newTaskQueue(); };
    const ConnectionLimits& limits = settings_.connections;
    http_->set_read_timeout(limits.readTimeout);
    http_->set_keep_alive_timeout(std::max<time_t>(
        1, std::chrono::ceil<std::chrono::seconds>(limits.keepAliveTimeout).count()));
    http_->set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        listener_ = socket;
    });

    http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        guard_.headArrived();
        requestStart = std::chrono::steady_clock::now();
        requestUser.reset();
        requestOutcome.assign(1, '-');
        requestOddReminders = 0;
        // Answered before the library reads a body nobody would use.
        if (req.method == "POST" && req.path.rfind(operationPrefix, 0) != 0) {
            res.set_header("Connection", "close");
            answer(res, 404, refusalReply("There is no such operation."));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // Errors raised by the library itself (unknown path, body too large, unreadable request) get
    // the same envelope as the server's own refusals.
    http_->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            std::string message = "The request could not be handled.";
            if (res.status == 404)
                message = "There is no such operation.";
            else if (res.status == 413)
                message = tooLargeMessage;
            answer(res, res.status, refusalReply(message));
            return httplib::Server::HandlerResponse::Handled;
        }));

    http_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        guard_.replied();
        const auto elapsed = std::chrono::steady_clock::now() - requestStart;
        settings_.log(formatLogLine(RequestLogLine{
            settings_.clock(), req.method, req.path, res.status, requestOutcome,
            std::chrono::duration<double, std::milli>(elapsed).count(), requestUser,
            requestOddReminders}));
    });

    http_->Post(std::string(R"(/MobileSync\.aspx/([A-Za-z]+))"),
                [this](const httplib::Request& req, httplib::Response& res,
                       const httplib::ContentReader& reader) {
                    receiveOperation(req.matches[1], req, res, reader);
                });

    http_->Get("/v2/questions", [this](const httplib::Request& req, httplib::Response& res) {
        std::size_t limit = 1;
        if (req.has_param("limit")) {
            const std::string text = req.get_param_value("limit");
            char* end = nullptr;
            const unsigned long value = std::strtoul(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || value < 1 || value > maxPublicQuestions) {
                answer(res, 400, refusalReply("\"limit\" must be a number from 1 to 50"));
                return;
            }
            limit = value;
        }
        res.set_content(
            trivia_.randomQuestions(limit).dump(-1, ' ', false, Json::error_handler_t::replace),
            jsonContentType);
        requestOutcome.assign(1, '-');
    });
}

void HttpServer::receiveOperation(const std::string& name, const httplib::Request& req,
                                  httplib::Response& res, const httplib::ContentReader& reader) {
    const bool withSession = needsSession(name);
    // Operations without a session never need much; only a sync carries a journal.
    const std::size_t limit =
        withSession ? settings_.maxBodyBytes : std::min(settings_.maxBodyBytes, smallBodyBytes);
    const bool chunked = req.get_header_value("Transfer-Encoding").find("chunked") !=
                         std::string::npos;
    const auto declared = req.get_header_value<std::uint64_t>("Content-Length");
    // A refused body is still read, up to the overall limit, but kept nowhere: a client that is
    // still sending when the connection closes would lose the reply. Beyond the limit the
    // connection is closed unread.
    const auto refuseAndClose = [&](int status, const std::string& message) {
        std::uint64_t seen = 0;
        const bool drained = declared <= settings_.maxBodyBytes &&
                             reader([&](const char*, std::size_t size) {
                                 seen += size;
                                 return seen <= settings_.maxBodyBytes && bodyOnPace(seen);
                             });
        if (!drained)
            res.set_header("Connection", "close");
        answer(res, status, refusalReply(message));
    };
    if (declared > limit) {
        refuseAndClose(413, tooLargeMessage);
        return;
    }

    // A body is read only for a known session, so nobody without one can make the server hold
    // one; large bodies only a few at a time.
    if (const auto refusal = sessionRefusal(name, req)) {
        refuseAndClose(200, *refusal);
        return;
    }
    std::optional<LargeBodySlot> slot;
    if (chunked || declared > largeBodyBytes) {
        slot.emplace(largeBodies_, memoryReturn_);
        if (!slot->taken()) {
            refuseAndClose(503, busyMessage);
            return;
        }
    }

    {
        std::string body;
        // A sized body is read into one piece of memory rather than grown as it comes.
        if (!chunked)
            body.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(declared, limit)));
        bool tooLarge = false;
        bool tooSlow = false;
        // A chunked body that outgrows the limit is read on, kept nowhere, for as much again
        // as the overall limit: a client still sending when the connection closes would lose
        // the reply, as with a sized body refused above.
        std::uint64_t seen = 0;
        const std::uint64_t drainUpTo = std::uint64_t(limit) + settings_.maxBodyBytes;
        const bool complete = reader([&](const char* data, std::size_t size) {
            seen += size;
            if (!tooLarge && body.size() + size > limit) {
                tooLarge = true;
                std::string().swap(body);
            }
            if (!tooLarge)
                body.append(data, size);
            tooSlow = !bodyOnPace(seen);
            return !tooSlow && seen <= drainUpTo;
        });
        if (tooLarge || tooSlow || !complete) {
            res.set_header("Connection", "close");
            if (tooLarge)
                answer(res, 413, refusalReply(tooLargeMessage));
            else if (tooSlow)
                answer(res, 408, refusalReply(tooSlowMessage));
            else
                answer(res, 400, refusalReply("The request body could not be read."));
            return;
        }
        handleOperation(name, std::move(body), req, res);
    }
}

std::optional<std::string> HttpServer::sessionRefusal(const std::string& name,
                                                      const httplib::Request& req) {
    if (!needsSession(name))
        return std::nullopt;
    try {
        accounts_.requireSession(bearerToken(req));
    } catch (const Refusal& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

OperationReply HttpServer::serveInProcess(const std::string& operation, const std::string& body,
                                          const std::optional<std::string>& authorization) {
    httplib::Request req;
    req.method = "POST";
    req.path = operationPrefix + operation;
    req.remote_addr = "127.0.0.1";
    if (authorization)
        req.headers.emplace("Authorization", *authorization);
    httplib::Response res;
    if (const auto refusal = sessionRefusal(operation, req))
        answer(res, 200, refusalReply(*refusal));
    else
        handleOperation(operation, body, req, res);
    return {res.status, res.body};
}

bool HttpServer::bodyOnPace(std::size_t received) const {
    return server::bodyOnPace(settings_.connections, std::chrono::steady_clock::now() - requestStart,
                              received);
}

void HttpServer::handleOperation(const std::string& name, std::string body,
                                 const httplib::Request& req, httplib::Response& res) {
    constexpr auto unnamed = std::numeric_limits<std::int64_t>::min();
    std::int64_t user = unnamed; // the services fill it in as soon as the payload names one
    try {
        Json reply;
        if (name == "USERLOGIN") {
            reply = accounts_.login(decodeWrappedPayload(body, "loginPayloadJson"),
                                    req.remote_addr);
            user = reply["userId"].get<std::int64_t>();
        } else if (name == "REGISTERUSER") {
            reply =
                accounts_.registerUser(decodeWrappedPayload(body, "registerPayloadJson"));
            user = reply["userId"].get<std::int64_t>();
        } else if (name == "SYNCDATABASE") {
            SyncFacts facts;
            try {
                answerText(res, 200,
                           sync_.sync(unwrapPayload(std::move(body), "syncPayloadJson"),
                                      bearerToken(req), facts),
                           statusSuccess);
            } catch (...) {
                requestUser = facts.userId;
                requestOddReminders = facts.oddReminders;
                throw;
            }
            requestUser = facts.userId;
            requestOddReminders = facts.oddReminders;
            return;
        } else if (name == "SUBMITTRIVIASCORE") {
            reply = trivia_.submitScore(decodeWrappedPayload(body, "payloadJson"),
                                        bearerToken(req), user);
        } else if (name == "LOGOUT") {
            reply = accounts_.logout(bearerToken(req));
        } else if (name == "SEEDDAILYTRIVIA") {
            reply = trivia_.seed(decodeObject(body));
        } else if (name == "GETDAILYCHALLENGE") {
            reply = trivia_.challenge(decodeObject(body));
        } else if (name == "GETDAILYCHAMP") {
            reply = trivia_.champion(decodeObject(body));
        } else {
            answer(res, 404, refusalReply("There is no such operation."));
            return;
        }
        answer(res, 200, reply);
    } catch (const BadRequest& e) {
        answer(res, 400, refusalReply(e.what()));
    } catch (const Refusal& e) {
        answer(res, 200, refusalReply(e.what()));
    } catch (const std::exception&) {
        // The cause stays out of the reply; the log line shows the status.
        answer(res, 500, refusalReply("The server could not complete the request."));
    }
    if (user != unnamed)
        requestUser = user;
}

} // namespace jotvale::server
