// The server program as a service manager runs it: a TERM (or Ctrl+C's INT) ends it cleanly, with
// exit status 0 and its closing line, whichever of its threads the signal lands on.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

int freeLoopbackPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

// The jotvale-server program on a free loopback port over a database in a fresh folder, its
// standard output read through a pipe.
class ServerProcess {
public:
    ServerProcess() {
        std::random_device random;
        folder_ = fs::temp_directory_path() /
                  ("jotvale-server-stop-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(folder_);
        const std::vector<std::string> arguments{
            JOTVALE_SERVER_PROGRAM,
            "--listen",
            "127.0.0.1:" + std::to_string(freeLoopbackPort()),
            "--database",
            (folder_ / "server.db").string(),
            "--questions",
            JOTVALE_SERVER_QUESTIONS_FILE};
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);

        int output[2];
        if (pipe(output) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        output_ = output[0];
    }

    ~ServerProcess() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0)
            close(output_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    bool started() const { return pid_ > 0; }
    void signal(int number) const { kill(pid_, number); }

    // Reads the program's output until it holds `text` or the program closes it (true if found).
    bool waitForOutput(const std::string& text, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (printed_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd watched{output_, POLLIN, 0};
            if (left.count() <= 0 || poll(&watched, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buffer[512];
            const ssize_t got = read(output_, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            printed_.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    // The program's wait status once it has ended, or nothing if it still runs after `limit`.
    std::optional<int> waitForEnd(std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!status_ && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = status;
            else
                std::this_thread::sleep_for(20ms);
        }
        return status_;
    }

    const std::string& printed() const { return printed_; }

private:
    fs::path folder_;
    pid_t pid_ = -1;
    int output_ = -1;
    std::string printed_;
    std::optional<int> status_;
};

class ServerStopSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(ServerStopSignalTest, EndsWithStatusZeroAndItsClosingLine) {
    ServerProcess server;
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(server.waitForOutput("listening on", 30s)) << server.printed();

    server.signal(GetParam());

    const auto status = server.waitForEnd(10s);
    ASSERT_TRUE(status.has_value()) << "still running after the signal";
    EXPECT_FALSE(WIFSIGNALED(*status)) << "killed by signal " << WTERMSIG(*status);
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(server.waitForOutput("jotvale-server stopped", 5s)) << server.printed();
}

INSTANTIATE_TEST_SUITE_P(TermAndInterrupt, ServerStopSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "Term" : "Int"; });

// A TERM sent while the program is still starting (loading its questions, opening its database)
// must still end it rather than be swallowed: it either dies of the signal before it set up its
// handling, or stops cleanly once it listens. The delays spread the signal over the start.
TEST(ServerStopSignal, TermWhileStartingStillEndsIt) {
    for (const auto delay : {0ms, 25ms, 50ms, 100ms, 200ms}) {
        SCOPED_TRACE("TERM after " + std::to_string(delay.count()) + " ms");
        ServerProcess server;
        ASSERT_TRUE(server.started());
        std::this_thread::sleep_for(delay);

        server.signal(SIGTERM);

        const auto status = server.waitForEnd(15s);
        ASSERT_TRUE(status.has_value()) << "still running after the signal: " << server.printed();
        if (WIFEXITED(*status))
            EXPECT_EQ(WEXITSTATUS(*status), 0);
        else
            EXPECT_EQ(WTERMSIG(*status), SIGTERM);
    }
}

} // namespace
