#pragma once

#include "storage.h"

#include <filesystem>
#include <memory>
#include <string>

namespace jotvale::server::testing {

// Which store the server tests run against: SQLite unless JOTVALE_TEST_STORAGE=postgresql. The
// PostgreSQL cluster is named by JOTVALE_TEST_POSTGRESQL (a connection URI without a database),
// or else is the one ctest starts with scripts/postgres-test-server.
enum class Backend { Sqlite, Postgres };
Backend testBackend();
const char* backendName(Backend backend);

// A fresh, empty database for one test, removed again when it goes: an SQLite file in a new
// folder, or a new database in the test cluster. Any number of stores can be opened over it, as
// several server instances would.
class TestDatabase {
public:
    explicit TestDatabase(Backend backend = testBackend());
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Backend backend() const { return backend_; }
    // What `--database` would be given: the file's path or the database's URI.
    const std::string& location() const { return location_; }
    std::unique_ptr<Storage> open() const;

private:
    Backend backend_;
    std::string location_;
    std::filesystem::path folder_;      // SQLite
    std::string adminUrl_, database_; // PostgreSQL
};

// The connection URI of the test cluster, without a database; throws when none is set up.
std::string testClusterUrl();

} // namespace jotvale::server::testing
