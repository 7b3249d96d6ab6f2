#pragma once

#include "storage.h"
#include "write_queue.h"

#include <atomic>
#include <cstdint>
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
//
// Write transactions are committed in groups: those that arrive while another group commits wait
// and then go together, each inside its own savepoint, under one commit and so one sync to disk.
// One that fails is rolled back alone and its caller gets its exception; every caller hears back
// only once its group's commit has returned.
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
    // Transactions SQLite has committed on the writing connection so far (database files only).
    std::uint64_t committedTransactions() const { return commits_.load(); }
    // Write transactions waiting for the group being committed now.
    std::size_t waitingTransactions() const { return queue_.waiting(); }

private:
    class Transaction;
    void createSchema();
    void commitGroup(const std::vector<WriteQueue::Job*>& jobs);
    static int countCommit(void* storage, sqlite3* db, const char* name, int pages);

    sqlite3* db_ = nullptr;
    WriteQueue queue_;
    std::atomic<std::uint64_t> commits_{0};
    std::unique_ptr<StatementCache> statements_; // used under mutex_ only, by one writer at a time
    std::mutex mutex_;
    // Absent for an in-memory database, which a second connection could not see.
    sqlite3* readDb_ = nullptr;
    std::unique_ptr<StatementCache> readStatements_; // used under readMutex_ only
    std::mutex readMutex_;
};

} // namespace jotvale::server
