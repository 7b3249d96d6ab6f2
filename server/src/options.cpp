#include "options.h"

#include <cstdlib>

namespace jotvale::server {

std::string usageText() {
    return "Usage: jotvale-server [options]\n"
           "The Jotvale sync server: accounts, journal sync and the daily trivia.\n"
           "\n"
           "  --listen HOST:PORT   address to listen on (default 127.0.0.1:8765)\n"
           "  --database PATH      SQLite file (default $XDG_DATA_HOME/jotvale-server/server.db,\n"
           "                       or ~/.local/share/jotvale-server/server.db)\n"
           "  --database postgresql://USER:PASSWORD@HOST:PORT/DATABASE\n"
           "                       a PostgreSQL database instead, which several instances\n"
           "                       of the server can share\n"
           "  --database-connections N\n"
           "                       connections to the PostgreSQL database, 1 to 100\n"
           "                       (default 8)\n"
           "  --cert PATH          TLS certificate chain (PEM); needs --key\n"
           "  --key PATH           TLS private key (PEM); needs --cert\n"
           "  --questions PATH     question bank (JSON)\n"
           "  --help               show this text\n";
}

std::string defaultDatabasePath() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = ".";
    return base + "/jotvale-server/server.db";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            continue;
        }
        if (flag != "--listen" && flag != "--database" && flag != "--cert" && flag != "--key" &&
            flag != "--questions" && flag != "--database-connections") {
            error = std::string("unknown option ").append(flag);
            return std::nullopt;
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = std::string(flag).append(" needs a value");
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (flag == "--listen") {
            // The port follows the last colon, so "[::1]:8765" works for IPv6 too.
            const auto colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0) {
                error = "--listen needs HOST:PORT";
                return std::nullopt;
            }
            std::string host = value.substr(0, colon);
            if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
                host = host.substr(1, host.size() - 2);
            const std::string portText = value.substr(colon + 1);
            char* end = nullptr;
            const long port = std::strtol(portText.c_str(), &end, 10);
            if (portText.empty() || *end != '\0' || port < 1 || port > 65535) {
                error = "--listen needs a port from 1 to 65535";
                return std::nullopt;
            }
            options.host = host;
            options.port = static_cast<int>(port);
        } else if (flag == "--database") {
            options.database = value;
        } else if (flag == "--database-connections") {
            char* end = nullptr;
            const long connections = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || connections < 1 || connections > 100) {
                error = "--database-connections needs a number from 1 to 100";
                return std::nullopt;
            }
            options.databaseConnections = static_cast<int>(connections);
        } else if (flag == "--cert") {
            options.certificate = value;
        } else if (flag == "--key") {
            options.privateKey = value;
        } else {
            options.questions = value;
        }
    }
    if (options.certificate.empty() != options.privateKey.empty()) {
        error = "--cert and --key go together";
        return std::nullopt;
    }
    return options;
}

} // namespace jotvale::server
