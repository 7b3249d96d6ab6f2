#pragma once

#include <optional>
#include <string>
#include <vector>

namespace jotvale::server {

struct Options {
    std::string host = "127.0.0.1";
    int port = 8765;
    std::string database;  // empty: the default file in the user's data folder
    std::string questions; // empty: the bank installed or built alongside
    std::string certificate;
    std::string privateKey;
    // Connections each instance keeps open to a PostgreSQL database: the number of its requests
    // that can run side by side. Not used with a SQLite file.
    int databaseConnections = 8;
    bool help = false;
};

// Empty with an error text on bad arguments.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usageText();
std::string defaultDatabasePath();

} // namespace jotvale::server
