/*
 * Runs real HttpServer instances on threads of the test process and talks to them over loopback.
 * SetUp builds the database, storage, question bank and server in order of dependence, and
 * TearDown stops the threads before it destroys what they use. The request helpers build on each
 * other: device and sync go through call, which wraps the payload, and then post, which sends it
 * and unwraps the reply. The clock and the log are shared with the server threads, so the clock is
 * atomic and the log is guarded by a mutex.
 */
#include "server_fixture.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace jotvale::server::testing {

void ServerFixture::SetUp() {
    database_ = std::make_unique<TestDatabase>();
    storage_ = database_->open();
    bank_ = TriviaBank::load(JOTVALE_SERVER_QUESTIONS_FILE);
    server_ = std::make_unique<HttpServer>(*storage_, *bank_, settings());
    port_ = server_->bindAnyPort("127.0.0.1");
    // A failure here leaves SetUp before the thread is started. TearDown still runs then, which is
    // why it tests whether the thread is joinable.
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->listen(); });
}

ServerSettings ServerFixture::settings() {
    ServerSettings settings;
    settings.passwordCost = PasswordCost::minimum();
    settings.clock = [this] { return now_.load(); };
    settings.log = [this](const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    };
    settings.maxBodyBytes = maxBodyBytes_;
    // Runs last so that an override can replace any value set above. Added instances pass through
    // here too, so they get the same overrides, clock and log.
    configure(settings);
    return settings;
}

int ServerFixture::addInstance() {
    Instance instance;
    instance.storage = database_->open();
    instance.server = std::make_unique<HttpServer>(*instance.storage, *bank_, settings());
    const int port = instance.server->bindAnyPort("127.0.0.1");
    EXPECT_GT(port, 0);
    // The thread captures the server's own address, not the local Instance, which is moved into
    // the vector on the next line. The server lives on the heap and stays put through that move
    // and any growth of the vector.
    instance.thread = std::thread([server = instance.server.get()] { server->listen(); });
    instances_.push_back(std::move(instance));
    return port;
}

void ServerFixture::TearDown() {
    // Stopping makes listen return so that the join can finish. Destroying a std::thread that is
    // still joinable would end the whole test program.
    for (Instance& instance : instances_) {
        instance.server->stop();
        if (instance.thread.joinable())
            instance.thread.join();
    }
    // Members are destroyed in reverse order of declaration, so in each instance the server goes
    // before the storage it was built on. The resets below keep the same order by hand.
    instances_.clear();
    if (server_)
        server_->stop();
    if (thread_.joinable())
        thread_.join();
    server_.reset();
    storage_.reset();
    database_.reset();
}

Reply ServerFixture::post(const std::string& operation, const std::string& body,
                          const std::optional<std::string>& token, int port) {
    httplib::Client client("127.0.0.1", port ? port : port_);
    client.set_tcp_nodelay(true);
    // Some requests carry megabytes of deeply nested text; on a busy machine their answer can
    // take longer than the client library's default of five seconds.
    client.set_read_timeout(60, 0);
    client.set_write_timeout(60, 0);
    httplib::Headers headers;
    if (token)
        headers.emplace("Authorization", "Bearer " + *token);
    auto result = client.Post(("/MobileSync.aspx/" + operation).c_str(), headers, body,
                              "application/json; charset=utf-8");
    if (!result) {
        ADD_FAILURE() << "no answer for " << operation;
        // The empty reply has HTTP status 0, so its ok() is false and the caller's own checks fail
        // too.
        return {};
    }
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=utf-8");
    Reply reply;
    reply.httpStatus = result->status;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so ends in the failure branch below. A good reply is JSON twice over:
    // {"d":"{\"status\":\"SUCCESS\"}"} gives an inner status of SUCCESS.
    const Json outer = Json::parse(result->body, nullptr, false);
    if (outer.is_object() && outer.contains("d") && outer["d"].is_string())
        reply.inner = Json::parse(outer["d"].get<std::string>(), nullptr, false);
    else
        ADD_FAILURE() << "reply without a \"d\" string: " << result->body;
    return reply;
}

Reply ServerFixture::call(const std::string& operation, const std::string& member,
                          const Json& payload, const std::optional<std::string>& token,
                          int port) {
    Json outer;
    // The payload is encoded twice, first to text and then as a string member: {"Username":"Ann"}
    // is sent as {"loginPayloadJson":"{\"Username\":\"Ann\"}"}.
    outer[member] = payload.dump();
    return post(operation, outer.dump(), token, port);
}

Reply ServerFixture::registerUser(const std::string& name, const std::string& password) {
    return call("REGISTERUSER", "registerPayloadJson",
                Json{{"Username", name}, {"Email", name + "@example.org"}, {"Password", password}});
}

Reply ServerFixture::login(const std::string& name, const std::string& password) {
    return call("USERLOGIN", "loginPayloadJson", Json{{"Username", name}, {"Password", password}});
}

Device ServerFixture::device(const std::string& name, const std::string& deviceId) {
    const std::string password = "secret of " + name;
    // The password follows from the name, and passwords_ remembers which names have been used. A
    // second device for "Ann" therefore logs in to the same account and holds a token from that
    // login.
    Reply reply = passwords_.count(name) ? login(name, password) : registerUser(name, password);
    passwords_[name] = password;
    EXPECT_TRUE(reply.ok()) << reply.inner.dump();
    Device d;
    d.userId = reply.inner.value("userId", std::int64_t{0});
    d.token = reply.inner.value("token", "");
    d.deviceId = deviceId;
    return d;
}

Json ServerFixture::syncPayload(const Device& device, const Json& entries, const Json& reminders,
                                const Json& urls, const Json& notebooks) {
    Json payload;
    payload["UserID"] = device.userId;
    payload["LastSyncTime"] = device.lastSyncTime;
    payload["DeviceId"] = device.deviceId;
    payload["ClientChanges"] = entries;
    payload["ClientReminders"] = reminders;
    payload["ClientUrls"] = urls;
    payload["ClientNotebooks"] = notebooks;
    return payload;
}

Reply ServerFixture::sync(Device& device, const Json& entries, const Json& reminders,
                          const Json& urls, const Json& notebooks) {
    Reply reply = call("SYNCDATABASE", "syncPayloadJson",
                       syncPayload(device, entries, reminders, urls, notebooks), device.token,
                       device.port);
    if (reply.ok()) {
        // The time is taken before the clock moves. A first sync at 10:00:00 stores that time and
        // leaves the clock at 10:00:01, so whatever the next sync changes is stamped later. After
        // a refusal both stay as they were.
        device.lastSyncTime = formatUtcTime(now_.load());
        advance(1'000'000);
    }
    return reply;
}

int ServerFixture::connectFrom(const std::string& localAddress) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, localAddress.c_str(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port_));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding before connecting fixes the source address the server sees, while the port left at 0
    // lets the system choose a free one. On success the caller must close the descriptor.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string ServerFixture::readUntilClosed(int socket, std::chrono::milliseconds wait,
                                           bool& closed) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::string received;
    closed = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The remainder is cut to whole milliseconds, so less than 1 ms counts as time up.
        // `closed` is still false on this way out, and the text may be partial.
        if (left.count() <= 0)
            return received;
        pollfd ready{socket, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check, which works out the
        // time left afresh.
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        // Zero means the server closed in order and a negative result means an error such as a
        // reset. Both count as closed.
        if (got <= 0) {
            closed = true;
            return received;
        }
        received.append(buffer, static_cast<std::size_t>(got));
    }
}

std::vector<std::string> ServerFixture::logLines(std::size_t expected) {
    // The server writes a request's line just after sending the reply, so the last one may still
    // be on its way when the client has its answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        {
            std::lock_guard lock(logMutex_);
            // Returns a copy made under the lock. After five seconds it gives whatever is there,
            // so the result can be shorter than expected and callers should check before using its
            // last line.
            if (log_.size() >= expected || std::chrono::steady_clock::now() > deadline)
                return log_;
        }
        // The lock was released with the inner block, so server threads can add lines during the
        // sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

Json ServerFixture::entry(const std::string& id, const std::string& content,
                          const std::string& date) {
    Json row;
    row["AppUUID"] = id;
    row["EntryContent"] = content;
    row["EntryDate"] = date;
    row["IsHidden"] = 0;
    // One hour before the time at which the fixture's clock starts.
    row["UpdatedAt"] = "2025-03-01T09:00:00";
    row["EntryType"] = 0;
    row["RecurrenceRule"] = "NONE";
    row["WeekendBehavior"] = 0;
    row["AssignedTo"] = "";
    row["ParentEntryId"] = "";
    row["IsDeleted"] = 0;
    row["SyncFlags"] = "000000000000000";
    return row;
}

// Keeps the order of the rows. Anything but an array gives an empty list, and a row without the
// member gives "?", so the result still has one item for each row.
std::vector<std::string> ServerFixture::ids(const Json& rows, const char* idMember) {
    std::vector<std::string> out;
    if (rows.is_array())
        for (const Json& row : rows)
            out.push_back(row.value(idMember, "?"));
    return out;
}

} // namespace jotvale::server::testing
