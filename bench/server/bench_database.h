#pragma once

#include <filesystem>
#include <string>

// A fresh database for one scenario of the bench, removed with it: an SQLite file in a new folder,
// or, given the URI of a PostgreSQL cluster (without a database), a new database there.
class BenchDatabase {
public:
    explicit BenchDatabase(const std::string& postgresCluster);
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    bool isPostgres() const { return !database_.empty(); }
    // What the server's --database would be given.
    const std::string& location() const { return location_; }
    // A second, empty database of the same kind beside it, for inserts done directly.
    std::string sibling(const char* name);

private:
    std::filesystem::path folder_;
    std::string cluster_;
    std::string database_;
    std::string location_;
    std::string siblingDatabase_;
};
