#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// The sync server in a child process of the bench, over an SQLite file or a PostgreSQL database
// (a postgresql:// URI), so that its processor time can be read apart from the clients'. Fork it
// before the bench starts any thread.
class ServerProcess {
public:
    // Every client of the bench comes from 127.0.0.1, so that address may hold
    // `connectionsPerAddress` connections at once.
    ServerProcess(const std::string& database, std::size_t connectionsPerAddress);
    ~ServerProcess(); // stops the server and waits for the child to end
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    // Tells the server to stop without waiting for it. A child forked later holds a copy of this
    // pipe, so of several servers every one must be told before any is waited for.
    void requestStop();
    // User and system processor time the child has used so far, in seconds.
    double cpuSeconds() const;

private:
    pid_t pid_ = -1;
    int port_ = -1;
    int stopWriter_ = -1; // closing it tells the child to stop
};
