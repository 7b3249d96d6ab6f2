#pragma once

#include "storage.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace jotvale::server {

// The storage in a PostgreSQL database, which several server instances can share. Each
// transaction takes a connection of its own from a small pool, so requests of different users
// run side by side; changes to one user's rows are put in order by a lock on that user (see
// nextStampFor). A transaction that PostgreSQL ends for a deadlock or a serialisation conflict
// is run again from the start.
class PgStorage : public Storage {
public:
    static constexpr int defaultConnections = 8;
    static constexpr int maxAttempts = 10;

    // `url` is a libpq connection URI (postgresql://user:password@host:port/database). Creates or
    // upgrades the schema; throws StorageError when the database cannot be reached or is newer.
    explicit PgStorage(const std::string& url, int connections = defaultConnections);
    ~PgStorage() override;

    void atomically(const std::function<void(StorageTransaction&)>& work) override;
    // A read-only transaction: it never waits for a write and cannot change anything.
    void reading(const std::function<void(StorageTransaction&)>& work) override;

private:
    class Transaction;
    class Lease;
    struct Connection; // one libpqxx connection with the statements prepared
    template <typename TransactionType>
    void run(const std::function<void(StorageTransaction&)>& work);

    std::unique_ptr<Connection> connect() const;
    void createSchema(Connection& connection);

    std::string url_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<std::unique_ptr<Connection>> idle_; // guarded by mutex_
    int unopened_ = 0;                                     // guarded by mutex_
};

// True when `database` names a PostgreSQL database rather than an SQLite file.
bool isPostgresUrl(const std::string& database);
// Where a connection URI leads, for logs: host, port and database, never the user's password.
// Throws StorageError (without quoting the URI) when it cannot be read.
std::string describePostgresUrl(const std::string& url);

} // namespace jotvale::server
