#pragma once

// The reference sync server running in the test's own process, on a free port of 127.0.0.1, over
// a database file in a fresh folder. Only for tests that link the server's library
// (jotvale_server_core) and define JOTVALE_SERVER_QUESTIONS_FILE.

#include "http_server.h"
#include "sqlite_storage.h"
#include "trivia_bank.h"

#include "support/temp_folders.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

class InProcessServer {
public:
    // Starts serving; false when no port could be bound.
    bool start() { return open(0); }

    // Stops serving and starts again on the same port over the same database file, as a restart
    // of the server process would. Clients should drop their connections first (see stop()).
    bool restart() {
        stop();
        m_server.reset();
        m_storage.reset();
        return open(m_port);
    }

    // Stops serving. Clients go first: their open keep-alive connections would hold the
    // server's workers.
    void stop() {
        if (m_server)
            m_server->stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    ~InProcessServer() { stop(); }

    // "http://127.0.0.1:<port>", no trailing slash.
    const QString& baseUrl() const { return m_baseUrl; }
    // The server's database file.
    QString databasePath() const { return m_folder.filePath(QStringLiteral("server.db")); }

private:
    // Opens the storage and serves on `port`, or on a free port when it is 0.
    bool open(int port) {
        namespace srv = jotvale::server;
        m_storage = std::make_unique<srv::SqliteStorage>(databasePath().toStdString());
        m_bank.emplace(srv::TriviaBank::load(JOTVALE_SERVER_QUESTIONS_FILE));
        srv::ServerSettings settings;
        settings.passwordCost = srv::PasswordCost::minimum();
        settings.log = [](const std::string&) {};
        m_server = std::make_unique<srv::HttpServer>(*m_storage, *m_bank, settings);
        if (port > 0) {
            if (!m_server->bind("127.0.0.1", port))
                return false;
        } else {
            port = m_server->bindAnyPort("127.0.0.1");
            if (port <= 0)
                return false;
        }
        m_port = port;
        m_thread = std::thread([this] { m_server->listen(); });
        // A stop() that comes before the accept loop runs would be lost, and the join would wait
        // for ever.
        for (int waited = 0; !m_server->running(); ++waited) {
            if (waited == 5000)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
        return true;
    }

    TempDocumentsFolder m_folder;
    std::unique_ptr<jotvale::server::SqliteStorage> m_storage;
    std::optional<jotvale::server::TriviaBank> m_bank;
    std::unique_ptr<jotvale::server::HttpServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    QString m_baseUrl;
};
