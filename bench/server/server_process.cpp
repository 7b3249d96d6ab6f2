/*
 * Forks the server into a child process that is tied to its parent by two pipes. The first carries
 * the bound port up to the parent, or -1 when startup fails, and the constructor waits for it, so
 * port() is valid once the object exists. The second carries no data: closing its write end is the
 * stop signal, and the destructor then reaps the child.
 */
#include "server_process.h"

#include "http_server.h"
#include "pg_storage.h"
#include "sqlite_storage.h"
#include "trivia_bank.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace jotvale::server;

namespace {

// Ends in _exit on each path, so the child never returns into the bench's code or runs the exit
// handlers it inherited from the parent.
[[noreturn]] void serve(const std::string& database, std::size_t connectionsPerAddress,
                        int portWriter, int stopReader) {
    int port = -1;
    try {
        std::unique_ptr<Storage> storage;
        if (isPostgresUrl(database))
            storage = std::make_unique<PgStorage>(database);
        else
            storage = std::make_unique<SqliteStorage>(database);
        const TriviaBank bank = TriviaBank::load(JOTVALE_SERVER_QUESTIONS_FILE);
        ServerSettings settings;
        settings.passwordCost = PasswordCost::minimum(); // accounts are set up, not measured
        settings.log = [](const std::string&) {};
        settings.connections.connectionsPerAddress = connectionsPerAddress;
        HttpServer server(*storage, bank, settings);
        port = server.bindAnyPort("127.0.0.1");
        if (write(portWriter, &port, sizeof port) != sizeof port || port < 0)
            _exit(1);
        // A second thread waits for the stop signal while this one is in listen(). Its read
        // returns 0 once no process holds the write end open.
        std::thread stopper([&] {
            char ignored = 0;
            while (read(stopReader, &ignored, 1) > 0) {
            }
            server.stop();
        });
        server.listen();
        stopper.join();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "server process: %s\n", e.what());
        // A port still at -1 means the parent has been told nothing yet and is blocked in its
        // read.
        if (port < 0) {
            const int failed = -1;
            [[maybe_unused]] auto written = write(portWriter, &failed, sizeof failed);
        }
        _exit(1);
    }
    _exit(0);
}

} // namespace

ServerProcess::ServerProcess(const std::string& database, std::size_t connectionsPerAddress) {
    int portPipe[2];
    int stopPipe[2];
    if (pipe(portPipe) != 0 || pipe(stopPipe) != 0)
        throw std::runtime_error("no pipe for the server process");
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("cannot fork the server process");
    if (pid_ == 0) {
        close(portPipe[0]);
        // If the child kept its own copy of the write end, its read would never reach end of file.
        close(stopPipe[1]);
        serve(database, connectionsPerAddress, portPipe[1], stopPipe[0]);
    }
    // With this copy closed, a child that dies before reporting gives the parent a short read
    // instead of an endless wait.
    close(portPipe[1]);
    close(stopPipe[0]);
    stopWriter_ = stopPipe[1];
    if (read(portPipe[0], &port_, sizeof port_) != sizeof port_ || port_ < 0) {
        close(portPipe[0]);
        close(stopWriter_);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("the server process did not start");
    }
    close(portPipe[0]);
}

void ServerProcess::requestStop() {
    if (stopWriter_ >= 0)
        close(stopWriter_);
    // Makes a repeated call harmless: the destructor calls this again, and by then the descriptor
    // number may belong to another file.
    stopWriter_ = -1;
}

ServerProcess::~ServerProcess() {
    requestStop();
    waitpid(pid_, nullptr, 0);
}

double ServerProcess::cpuSeconds() const {
    // The child's processor clock counts all its threads, to the nanosecond (its /proc figures
    // are in clock ticks of 10 ms).
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(pid_, &clock) != 0 || clock_gettime(clock, &used) != 0)
        return 0;
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}
