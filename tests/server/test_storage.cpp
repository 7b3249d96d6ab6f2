/*
 * Chooses a storage backend from the environment and ties a throw-away database to the life of an
 * object. The constructor creates the folder or database and settles location_, which open() hands
 * to a new store on each call, so stores opened from one object share their data. For PostgreSQL,
 * creation and removal go through a separate connection to the cluster's postgres database,
 * because a database cannot be dropped over a connection to itself.
 */
#include "test_storage.h"

#include "pg_storage.h"
#include "sqlite_storage.h"

#include <pqxx/pqxx>

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace jotvale::server::testing {
namespace {

// Digits alone, so the result can go into a database name without quoting; two draws make a clash
// between test runs unlikely.
std::string randomSuffix() {
    std::random_device random;
    return std::to_string(random()) + std::to_string(random());
}

} // namespace

Backend testBackend() {
    const char* chosen = std::getenv("JOTVALE_TEST_STORAGE");
    // The null test must come first, as a std::string cannot be built from a null pointer.
    if (!chosen || std::string(chosen).empty() || std::string(chosen) == "sqlite")
        return Backend::Sqlite;
    if (std::string(chosen) == "postgresql")
        return Backend::Postgres;
    throw std::runtime_error("JOTVALE_TEST_STORAGE must be sqlite or postgresql");
}

const char* backendName(Backend backend) {
    return backend == Backend::Postgres ? "postgresql" : "sqlite";
}

std::string testClusterUrl() {
    if (const char* url = std::getenv("JOTVALE_TEST_POSTGRESQL"); url && *url)
        return url;
    // Where the cluster that ctest starts writes its connection string.
    std::ifstream in(JOTVALE_TEST_POSTGRESQL_URL_FILE);
    std::string url;
    if (std::getline(in, url) && !url.empty())
        return url;
    throw std::runtime_error("no PostgreSQL test cluster: run the tests through ctest, or start"
                             " one with scripts/postgres-test-server and set"
                             " JOTVALE_TEST_POSTGRESQL to the address it prints");
}

TestDatabase::TestDatabase(Backend backend)
    : backend_(backend) {
    if (backend_ == Backend::Sqlite) {
        folder_ = std::filesystem::temp_directory_path() / ("jotvale-server-test-" + randomSuffix());
        std::filesystem::create_directories(folder_);
        location_ = (folder_ / "server.db").string();
        return;
    }
    const std::string cluster = testClusterUrl();
    adminUrl_ = cluster + "/postgres";
    database_ = "jotvale_test_" + randomSuffix();
    pqxx::connection admin(adminUrl_);
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, hence the nontransaction; the
    // DROP below has the same need.
    pqxx::nontransaction(admin).exec("CREATE DATABASE " + database_);
    location_ = cluster + "/" + database_;
}

TestDatabase::~TestDatabase() {
    try {
        if (backend_ == Backend::Sqlite) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        } else {
            pqxx::connection admin(adminUrl_);
            // FORCE ends sessions still connected to the database, which would otherwise make the
            // DROP fail.
            pqxx::nontransaction(admin).exec("DROP DATABASE IF EXISTS " + database_ +
                                             " WITH (FORCE)");
        }
    } catch (const std::exception&) {
        // A database left behind goes with the throw-away cluster.
    }
}

std::unique_ptr<Storage> TestDatabase::open() const {
    if (backend_ == Backend::Sqlite)
        return std::make_unique<SqliteStorage>(location_);
    return std::make_unique<PgStorage>(location_);
}

} // namespace jotvale::server::testing
