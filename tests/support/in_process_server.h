#pragma once

// The reference sync server running in the test's own process, on a free port of 127.0.0.1, over
// a database file in a fresh folder. Only for tests that link the server's library
// (jotvale_server_core) and define JOTVALE_SERVER_QUESTIONS_FILE.

#include "http_server.h"
#include "sqlite_storage.h"
#include "trivia_bank.h"

#include "support/temp_folders.h"

#include <QString>

#include <memory>
#include <optional>
#include <thread>

class InProcessServer {
public:
    // Starts serving; false when no port could be bound.
    bool start() {
        namespace srv = jotvale::server;
        m_storage = std::make_unique<srv::SqliteStorage>(
            m_folder.filePath(QStringLiteral("server.db")).toStdString());
        m_bank.emplace(srv::TriviaBank::load(JOTVALE_SERVER_QUESTIONS_FILE));
        srv::ServerSettings settings;
        settings.passwordCost = srv::PasswordCost::minimum();
        settings.log = [](const std::string&) {};
        m_server = std::make_unique<srv::HttpServer>(*m_storage, *m_bank, settings);
        const int port = m_server->bindAnyPort("127.0.0.1");
        if (port <= 0)
            return false;
        m_thread = std::thread([this] { m_server->listen(); });
        m_baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
        return true;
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

private:
    TempDocumentsFolder m_folder;
    std::unique_ptr<jotvale::server::SqliteStorage> m_storage;
    std::optional<jotvale::server::TriviaBank> m_bank;
    std::unique_ptr<jotvale::server::HttpServer> m_server;
    std::thread m_thread;
    QString m_baseUrl;
};
