#pragma once

#include "storage.h"

#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace jotvale::server {
class StatementCache;
}

namespace jotvale::server {

// The storage in one SQLite file. One connection serves every request thread, one transaction at a
// time: a sync must see and change its rows without another request landing in between.
class SqliteStorage : public Storage {
public:
    // ":memory:" gives a private in-memory database.
    explicit SqliteStorage(const std::string& path);
    ~SqliteStorage() override;

    void atomically(const std::function<void(StorageTransaction&)>& work) override;
    // On a second, read-only connection: WAL lets it read while the first one writes.
    void reading(const std::function<void(StorageTransaction&)>& work) override;
    // True when every commit is synced to disk before it returns, power loss included.
    bool commitsAreDurable();

private:
    class Transaction;
    void createSchema();

    sqlite3* db_ = nullptr;
    std::unique_ptr<StatementCache> statements_; // used under mutex_ only
    std::mutex mutex_;
    // Absent for an in-memory database, which a second connection could not see.
    sqlite3* readDb_ = nullptr;
    std::unique_ptr<StatementCache> readStatements_; // used under readMutex_ only
    std::mutex readMutex_;
};

} // namespace jotvale::server
