#pragma once

#include "storage.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace jotvale::server {

// The prepared statements of one connection, kept by their SQL text so that each is compiled once.
// Used by one thread at a time, like the connection itself.
class StatementCache {
public:
    explicit StatementCache(sqlite3* db)
        : db_(db) {}
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    sqlite3* db() const { return db_; }
    sqlite3_stmt* get(std::string_view sql);

private:
    sqlite3* db_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// One prepared statement: values go in only through bind, so no SQL text is ever built from data.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    // Borrows the cache's statement for this SQL and leaves it reset and unbound when done.
    SqliteStatement(StatementCache& cache, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bind(int index, std::string_view value);
    SqliteStatement& bindNull(int index);

    // True while a row is available.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    // Makes the statement ready to run again; its values stay bound until bound anew.
    void reset();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool borrowed_ = false;
};

void execute(sqlite3* db, std::string_view sql);

} // namespace jotvale::server
