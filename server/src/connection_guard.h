#pragma once

#include <chrono>
#include <functional>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class TaskQueue;
}

namespace jotvale::server {

struct ConnectionLimits {
    // Threads serving connections; each holds one connection from its first byte to its close.
    std::size_t workerThreads = 64;
    // Connections the system holds for the server before it accepts them.
    int listenBacklog = 1024;
    // Longest wait for the next byte of a request, and for the next request on a kept-alive
    // connection.
    std::chrono::milliseconds readTimeout{5000};
    std::chrono::milliseconds keepAliveTimeout{5000};
    // Longest time for the whole head of a request (request line and headers) to arrive, counted
    // from when a worker takes the connection or from the previous reply on it.
    std::chrono::milliseconds headTimeout{10000};
    // A body must arrive at this average pace once the grace time is over.
    std::chrono::milliseconds bodyGrace{10000};
    std::size_t bodyBytesPerSecond = 32 * 1024;
    // Connections one client address may hold at once (waiting for a worker included); more are
    // closed as soon as they are accepted.
    std::size_t connectionsPerAddress = 16;
};

// Keeps slow or greedy clients from holding the workers: closes connections whose request head
// takes longer than headTimeout, and refuses connections beyond an address's share.
//
// The HTTP library keeps the sockets of its connections to itself; the guard learns each one when
// it is accepted (see connection_guard.cpp) and follows it through the work queue it supplies.
class ConnectionGuard {
public:
    explicit ConnectionGuard(ConnectionLimits limits);
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    // The library's work queue: a pool of limits.workerThreads threads whose connections are
    // watched. The library owns and deletes it.
    httplib::TaskQueue* newTaskQueue();

    // Called on the worker serving the request: its head has arrived / its reply has been sent.
    void headArrived();
    void replied();

    const ConnectionLimits& limits() const { return limits_; }

    struct Connection;

private:
    class Pool;
    // Empty for a socket it does not know; `refused` when the address has its share already.
    std::shared_ptr<Connection> admit(int socket, bool& refused);
    void serve(const std::shared_ptr<Connection>& connection, const std::function<void()>& work);
    void watch();

    const ConnectionLimits limits_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<Connection*, std::shared_ptr<Connection>> open_;
    std::map<std::string, std::size_t> perAddress_;
    std::thread watcher_;
};

// Whether a body that has taken `elapsed` so far for `received` bytes keeps the pace the limits ask.
bool bodyOnPace(const ConnectionLimits& limits, std::chrono::steady_clock::duration elapsed,
                std::size_t received);

} // namespace jotvale::server
