#include "http_server.h"
#include "options.h"
#include "pg_storage.h"
#include "sqlite_storage.h"
#include "trivia_bank.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace jotvale::server;

namespace {

// The bank is looked for where the build left it, then where an install put it beside the binary.
std::string findQuestionBank() {
    if (fs::exists(JOTVALE_SERVER_QUESTIONS_DEFAULT))
        return JOTVALE_SERVER_QUESTIONS_DEFAULT;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed =
            self.parent_path().parent_path() / "share" / "jotvale-server" / "questions.json";
        if (fs::exists(installed))
            return installed.string();
    }
    return JOTVALE_SERVER_QUESTIONS_DEFAULT;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "jotvale-server: " << error << "\n\n" << usageText();
        return 2;
    }
    if (options->help) {
        std::cout << usageText();
        return 0;
    }

    // The database holds password hashes and people's journals: readable by this user only.
    umask(077);

    // Stop cleanly on Ctrl+C or a service manager's TERM, so the database closes properly. The
    // signals are blocked before any thread starts, so every thread inherits the block and only
    // the waiter below takes them; a thread without it would be killed by the signal instead.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        const TriviaBank bank =
            TriviaBank::load(options->questions.empty() ? findQuestionBank() : options->questions);

        const std::string database =
            options->database.empty() ? defaultDatabasePath() : options->database;
        // A PostgreSQL connection string may carry a password: only its host and database are
        // ever printed.
        std::string databaseName = database;
        std::unique_ptr<Storage> storage;
        if (isPostgresUrl(database)) {
            databaseName = describePostgresUrl(database);
            storage = std::make_unique<PgStorage>(database, options->databaseConnections);
        } else {
            if (const fs::path folder = fs::path(database).parent_path(); !folder.empty())
                fs::create_directories(folder);
            storage = std::make_unique<SqliteStorage>(database);
        }

        ServerSettings settings;
        if (!options->certificate.empty())
            settings.tls = TlsFiles{options->certificate, options->privateKey};
        HttpServer server(*storage, bank, settings);
        if (!server.valid()) {
            std::cerr << "jotvale-server: cannot load the TLS certificate or key\n";
            return 1;
        }
        if (!server.bind(options->host, options->port)) {
            std::cerr << "jotvale-server: cannot listen on " << options->host << ":"
                      << options->port << "\n";
            return 1;
        }

        // stop() does nothing until listen() runs, so a signal that came early is answered by
        // asking again until listen() has returned.
        std::atomic<bool> finished{false};
        std::thread waiter([&] {
            const timespec tick{0, 100'000'000};
            while (!finished && sigtimedwait(&signals, nullptr, &tick) < 0) {
            }
            while (!finished) {
                server.stop();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });

        std::cout << "jotvale-server listening on " << (settings.tls ? "https" : "http") << "://"
                  << options->host << ":" << options->port << " (database " << databaseName << ", "
                  << bank.questions().size() << " questions)" << std::endl;
        server.listen();
        finished = true;
        waiter.join();
        std::cout << "jotvale-server stopped" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "jotvale-server: " << e.what() << "\n";
        return 1;
    }
}
