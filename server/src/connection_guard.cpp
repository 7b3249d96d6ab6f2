#include "connection_guard.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

// The socket the last accept() on this thread gave, until the work queue claims it.
thread_local int lastAccepted = -1;

} // namespace

// The HTTP library accepts its connections with accept() and hands each to the work queue right
// after, on the same thread, without saying which socket it is. Standing in for accept() is how
// the guard learns it; the real work is done by accept4(), which nothing here replaces.
extern "C" int accept(int listener, sockaddr* __restrict address, socklen_t* __restrict length) {
    const int socket = ::accept4(listener, address, length, 0);
    lastAccepted = socket;
    return socket;
}

namespace jotvale::server {
namespace {

using SteadyClock = std::chrono::steady_clock;

std::string peerAddress(int socket) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (peer.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&peer)->sin_addr, text, sizeof text);
    else if (peer.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&peer)->sin6_addr, text,
                    sizeof text);
    return text;
}

} // namespace

struct ConnectionGuard::Connection {
    enum class Phase { Queued, AwaitingHead, Handling, Closing };
    // A duplicate of the library's descriptor: ours to shut the connection down with, and never
    // reused for another file while the connection is watched.
    int watchSocket = -1;
    std::string address;
    Phase phase = Phase::Queued;
    SteadyClock::time_point since;
};

namespace {
thread_local ConnectionGuard::Connection* servedConnection = nullptr;
}

class ConnectionGuard::Pool : public httplib::TaskQueue {
public:
    explicit Pool(ConnectionGuard& guard)
        : guard_(guard)
        , threads_(std::max<std::size_t>(guard.limits_.workerThreads, 1)) {}

    void enqueue(std::function<void()> work) override {
        const int socket = std::exchange(lastAccepted, -1);
        bool refused = false;
        auto connection = guard_.admit(socket, refused);
        if (refused) {
            // Already shut down: the library sees the end of the stream and closes it at once.
            work();
            return;
        }
        threads_.enqueue([this, connection = std::move(connection), work = std::move(work)] {
            guard_.serve(connection, work);
        });
    }

    void shutdown() override { threads_.shutdown(); }

private:
    ConnectionGuard& guard_;
    httplib::ThreadPool threads_;
};

ConnectionGuard::ConnectionGuard(ConnectionLimits limits)
    : limits_(limits)
    , watcher_([this] { watch(); }) {}

ConnectionGuard::~ConnectionGuard() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    watcher_.join();
}

httplib::TaskQueue* ConnectionGuard::newTaskQueue() {
    return new Pool(*this);
}

std::shared_ptr<ConnectionGuard::Connection> ConnectionGuard::admit(int socket, bool& refused) {
    refused = false;
    if (socket < 0)
        return nullptr;
    auto connection = std::make_shared<Connection>();
    connection->address = peerAddress(socket);
    std::lock_guard lock(mutex_);
    std::size_t& held = perAddress_[connection->address];
    if (held >= limits_.connectionsPerAddress) {
        ::shutdown(socket, SHUT_RDWR);
        refused = true;
        return nullptr;
    }
    connection->watchSocket = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
    if (connection->watchSocket < 0)
        return nullptr; // out of descriptors: served unwatched rather than not at all
    ++held;
    open_.emplace(connection.get(), connection);
    return connection;
}

void ConnectionGuard::serve(const std::shared_ptr<Connection>& connection,
                            const std::function<void()>& work) {
    if (connection) {
        std::lock_guard lock(mutex_);
        connection->phase = Connection::Phase::AwaitingHead;
        connection->since = SteadyClock::now();
    }
    servedConnection = connection.get();
    work();
    servedConnection = nullptr;
    if (!connection)
        return;
    std::lock_guard lock(mutex_);
    open_.erase(connection.get());
    if (const auto found = perAddress_.find(connection->address);
        found != perAddress_.end() && --found->second == 0)
        perAddress_.erase(found);
    ::close(connection->watchSocket);
}

void ConnectionGuard::headArrived() {
    if (!servedConnection)
        return;
    std::lock_guard lock(mutex_);
    if (servedConnection->phase == Connection::Phase::AwaitingHead)
        servedConnection->phase = Connection::Phase::Handling;
}

void ConnectionGuard::replied() {
    if (!servedConnection)
        return;
    std::lock_guard lock(mutex_);
    if (servedConnection->phase != Connection::Phase::Closing) {
        servedConnection->phase = Connection::Phase::AwaitingHead;
        servedConnection->since = SteadyClock::now();
    }
}

void ConnectionGuard::watch() {
    const auto tick = std::clamp<SteadyClock::duration>(limits_.headTimeout / 4,
                                                        std::chrono::milliseconds(10),
                                                        std::chrono::seconds(1));
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, tick, [this] { return stopping_; })) {
        const auto now = SteadyClock::now();
        for (auto& [key, connection] : open_) {
            if (connection->phase == Connection::Phase::AwaitingHead &&
                now - connection->since > limits_.headTimeout) {
                // The worker's read ends at once and the library closes the connection.
                ::shutdown(connection->watchSocket, SHUT_RDWR);
                connection->phase = Connection::Phase::Closing;
            }
        }
    }
}

bool bodyOnPace(const ConnectionLimits& limits, std::chrono::steady_clock::duration elapsed,
                std::size_t received) {
    const auto allowed =
        limits.bodyGrace + std::chrono::milliseconds(received * 1000 /
                                                     std::max<std::size_t>(limits.bodyBytesPerSecond, 1));
    return elapsed <= allowed;
}

} // namespace jotvale::server
