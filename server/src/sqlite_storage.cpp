#include "sqlite_storage.h"

#include "sqlite_statement.h"
#include "wire.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>

namespace jotvale::server {
namespace {

constexpr int schemaVersion = 2;

std::string rowTableSql(const char* table) {
    return std::string("CREATE TABLE IF NOT EXISTS ") + table +
           " (USER_ID INTEGER NOT NULL, ROW_ID TEXT NOT NULL, BODY TEXT NOT NULL,"
           " CHANGED_AT INTEGER NOT NULL, CHANGED_SESSION INTEGER NOT NULL,"
           " CHANGED_DEVICE TEXT NOT NULL, PRIMARY KEY (USER_ID, ROW_ID));"
           "CREATE INDEX IF NOT EXISTS " +
           table + "_CHANGED ON " + table + " (USER_ID, CHANGED_AT);";
}

std::string selectRowsSql(RowKind kind) {
    return std::string("SELECT ROW_ID, BODY, CHANGED_AT, CHANGED_SESSION, CHANGED_DEVICE FROM ") +
           tableOf(kind);
}

std::string putRowSql(RowKind kind) {
    return std::string("INSERT INTO ") + tableOf(kind) +
           " (USER_ID, ROW_ID, BODY, CHANGED_AT, CHANGED_SESSION,"
           " CHANGED_DEVICE) VALUES (?, ?, ?, ?, ?, ?)"
           " ON CONFLICT (USER_ID, ROW_ID) DO UPDATE SET"
           " BODY = excluded.BODY, CHANGED_AT = excluded.CHANGED_AT,"
           " CHANGED_SESSION = excluded.CHANGED_SESSION,"
           " CHANGED_DEVICE = excluded.CHANGED_DEVICE";
}

// The SQL of each statement that names a row table, per kind, built once.
struct RowSql {
    std::string findOne;
    std::string findMany;
    std::string put;
    std::string changedAfter;
};

const RowSql& rowSql(RowKind kind) {
    static const auto all = [] {
        std::array<RowSql, 4> sql;
        for (RowKind k : allRowKinds)
            sql[static_cast<std::size_t>(k)] = RowSql{
                selectRowsSql(k) + " WHERE USER_ID = ? AND ROW_ID = ?",
                // The ids come as one bound JSON array, so a whole upload is one lookup.
                selectRowsSql(k) +
                    " WHERE USER_ID = ? AND ROW_ID IN (SELECT value FROM json_each(?))",
                putRowSql(k),
                selectRowsSql(k) + " WHERE USER_ID = ? AND CHANGED_AT > ? ORDER BY CHANGED_AT"};
        return sql;
    }();
    return all[static_cast<std::size_t>(kind)];
}

StoredRow readRow(const SqliteStatement& s) {
    return StoredRow{s.text(0), s.text(1), ChangeMark{s.integer(2), s.integer(3), s.text(4)}};
}

} // namespace

class SqliteStorage::Transaction : public StorageTransaction {
public:
    explicit Transaction(StatementCache& cache)
        : db_(cache.db())
        , cache_(cache) {}

    Micros nextStamp(Micros now) override {
        SqliteStatement read(cache_, "SELECT VALUE FROM META WHERE KEY = 'last_stamp'");
        Micros last = read.step() ? read.integer(0) : 0;
        const Micros next = std::max(now, last + 1);
        SqliteStatement(cache_, "INSERT INTO META (KEY, VALUE) VALUES ('last_stamp', ?)"
                             " ON CONFLICT (KEY) DO UPDATE SET VALUE = excluded.VALUE")
            .bind(1, next)
            .run();
        return next;
    }

    std::optional<std::int64_t> insertUser(const std::string& name, const std::string& nameKey,
                                           const std::string& email,
                                           const std::string& passwordHash,
                                           Micros createdAt) override {
        SqliteStatement s(cache_,
                          "INSERT INTO USERS (NAME, NAME_KEY, EMAIL, PASSWORD_HASH, CREATED_AT)"
                          " VALUES (?, ?, ?, ?, ?) ON CONFLICT (NAME_KEY) DO NOTHING");
        s.bind(1, name).bind(2, nameKey).bind(3, email).bind(4, passwordHash).bind(5, createdAt);
        s.run();
        if (sqlite3_changes(db_) == 0)
            return std::nullopt;
        return sqlite3_last_insert_rowid(db_);
    }

    std::vector<UserNameRecord> userNames() override {
        SqliteStatement s(cache_, "SELECT USER_ID, NAME, NAME_KEY FROM USERS ORDER BY USER_ID");
        std::vector<UserNameRecord> users;
        while (s.step())
            users.push_back(UserNameRecord{s.integer(0), s.text(1), s.text(2)});
        return users;
    }

    bool setUserNameKey(std::int64_t userId, const std::string& nameKey) override {
        SqliteStatement(cache_, "UPDATE OR IGNORE USERS SET NAME_KEY = ? WHERE USER_ID = ?")
            .bind(1, nameKey)
            .bind(2, userId)
            .run();
        return sqlite3_changes(db_) > 0;
    }

    std::optional<std::int64_t> metaValue(const std::string& key) override {
        SqliteStatement s(cache_, "SELECT VALUE FROM META WHERE KEY = ?");
        s.bind(1, key);
        if (!s.step())
            return std::nullopt;
        return s.integer(0);
    }

    void setMetaValue(const std::string& key, std::int64_t value) override {
        SqliteStatement(cache_, "INSERT INTO META (KEY, VALUE) VALUES (?, ?)"
                             " ON CONFLICT (KEY) DO UPDATE SET VALUE = excluded.VALUE")
            .bind(1, key)
            .bind(2, value)
            .run();
    }

    std::optional<UserRecord> findUserByNameKey(const std::string& nameKey) override {
        SqliteStatement s(cache_, "SELECT USER_ID, NAME, PASSWORD_HASH FROM USERS WHERE NAME_KEY = ?");
        s.bind(1, nameKey);
        if (!s.step())
            return std::nullopt;
        return UserRecord{s.integer(0), s.text(1), s.text(2)};
    }

    std::optional<std::string> userName(std::int64_t userId) override {
        SqliteStatement s(cache_, "SELECT NAME FROM USERS WHERE USER_ID = ?");
        s.bind(1, userId);
        if (!s.step())
            return std::nullopt;
        return s.text(0);
    }

    std::int64_t insertSession(std::int64_t userId, const std::string& tokenHash,
                               Micros createdAt) override {
        SqliteStatement s(cache_, "INSERT INTO SESSIONS (USER_ID, TOKEN_HASH, CREATED_AT, LAST_USED)"
                               " VALUES (?, ?, ?, ?)");
        s.bind(1, userId).bind(2, tokenHash).bind(3, createdAt).bind(4, createdAt).run();
        return sqlite3_last_insert_rowid(db_);
    }

    std::optional<SessionRecord> findSession(const std::string& tokenHash) override {
        SqliteStatement s(cache_, "SELECT SESSION_ID, USER_ID, TOKEN_HASH, LAST_USED FROM SESSIONS"
                               " WHERE TOKEN_HASH = ?");
        s.bind(1, tokenHash);
        if (!s.step())
            return std::nullopt;
        return SessionRecord{s.integer(0), s.integer(1), s.text(2), s.integer(3)};
    }

    void touchSession(std::int64_t sessionId, Micros at) override {
        SqliteStatement(cache_, "UPDATE SESSIONS SET LAST_USED = ? WHERE SESSION_ID = ?")
            .bind(1, at)
            .bind(2, sessionId)
            .run();
    }

    void deleteSession(std::int64_t sessionId) override {
        SqliteStatement(cache_, "DELETE FROM SESSIONS WHERE SESSION_ID = ?").bind(1, sessionId).run();
    }

    std::optional<StoredRow> findRow(std::int64_t userId, RowKind kind,
                                     const std::string& id) override {
        SqliteStatement s(cache_, rowSql(kind).findOne);
        s.bind(1, userId).bind(2, id);
        if (!s.step())
            return std::nullopt;
        return readRow(s);
    }

    std::unordered_map<std::string, StoredRow>
    findRows(std::int64_t userId, RowKind kind, const std::vector<std::string_view>& ids) override {
        std::unordered_map<std::string, StoredRow> rows;
        if (ids.empty())
            return rows;
        std::string list = "[";
        for (const std::string_view id : ids) {
            if (list.size() > 1)
                list += ',';
            appendJsonString(list, id);
        }
        list += ']';
        SqliteStatement s(cache_, rowSql(kind).findMany);
        s.bind(1, userId).bind(2, list);
        while (s.step()) {
            StoredRow row = readRow(s);
            std::string id = row.id;
            rows.emplace(std::move(id), std::move(row));
        }
        return rows;
    }

    void putRows(std::int64_t userId, RowKind kind, const std::vector<RowWrite>& rows) override {
        // One statement for the whole batch: each row only binds its values and runs it.
        SqliteStatement s(cache_, rowSql(kind).put);
        s.bind(1, userId);
        for (const RowWrite& row : rows) {
            s.bind(2, row.id).bind(3, row.body).bind(4, row.stamp);
            s.bind(5, row.sessionId).bind(6, row.deviceId).run();
            s.reset();
        }
    }

    std::vector<StoredRow> rowsChangedAfter(std::int64_t userId, RowKind kind,
                                            Micros after) override {
        SqliteStatement s(cache_, rowSql(kind).changedAfter);
        s.bind(1, userId).bind(2, after);
        std::vector<StoredRow> rows;
        while (s.step())
            rows.push_back(readRow(s));
        return rows;
    }

    void addEntryRevision(std::int64_t userId, const StoredRow& replaced,
                          Micros replacedAt) override {
        SqliteStatement s(cache_, "INSERT INTO ENTRY_REVISIONS (USER_ID, ROW_ID, BODY, CHANGED_AT,"
                               " CHANGED_SESSION, CHANGED_DEVICE, REPLACED_AT)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?)");
        s.bind(1, userId).bind(2, replaced.id).bind(3, replaced.body).bind(4, replaced.mark.stamp);
        s.bind(5, replaced.mark.sessionId).bind(6, replaced.mark.deviceId).bind(7, replacedAt);
        s.run();
    }

    std::vector<StoredRow> entryRevisions(std::int64_t userId, const std::string& id) override {
        SqliteStatement s(cache_, "SELECT ROW_ID, BODY, CHANGED_AT, CHANGED_SESSION, CHANGED_DEVICE"
                               " FROM ENTRY_REVISIONS WHERE USER_ID = ? AND ROW_ID = ?"
                               " ORDER BY REVISION_ID");
        s.bind(1, userId).bind(2, id);
        std::vector<StoredRow> rows;
        while (s.step())
            rows.push_back(readRow(s));
        return rows;
    }

    std::optional<WriterState> writerState(std::int64_t userId, std::int64_t sessionId,
                                           const std::string& deviceId) override {
        SqliteStatement s(cache_, "SELECT SEEN, OFFERED, OFFERED_AFTER FROM WRITERS"
                               " WHERE USER_ID = ? AND SESSION_ID = ? AND DEVICE_ID = ?");
        s.bind(1, userId).bind(2, sessionId).bind(3, deviceId);
        if (!s.step())
            return std::nullopt;
        return WriterState{s.integer(0), s.integer(1), s.text(2)};
    }

    void putWriterState(std::int64_t userId, std::int64_t sessionId, const std::string& deviceId,
                        const WriterState& state) override {
        SqliteStatement s(cache_, "INSERT INTO WRITERS (USER_ID, SESSION_ID, DEVICE_ID, SEEN, OFFERED,"
                               " OFFERED_AFTER) VALUES (?, ?, ?, ?, ?, ?)"
                               " ON CONFLICT (USER_ID, SESSION_ID, DEVICE_ID) DO UPDATE SET"
                               " SEEN = excluded.SEEN, OFFERED = excluded.OFFERED,"
                               " OFFERED_AFTER = excluded.OFFERED_AFTER");
        s.bind(1, userId).bind(2, sessionId).bind(3, deviceId).bind(4, state.seen);
        s.bind(5, state.offered).bind(6, state.offeredAfter).run();
    }

    std::optional<std::string> dailyQuestions(const std::string& day) override {
        SqliteStatement s(cache_, "SELECT QUESTIONS FROM DAILY_TRIVIA WHERE DAY = ?");
        s.bind(1, day);
        if (!s.step())
            return std::nullopt;
        return s.text(0);
    }

    void putDailyQuestions(const std::string& day, const std::string& questionsJson) override {
        SqliteStatement s(cache_, "INSERT INTO DAILY_TRIVIA (DAY, QUESTIONS) VALUES (?, ?)"
                               " ON CONFLICT (DAY) DO NOTHING");
        s.bind(1, day).bind(2, questionsJson).run();
    }

    bool insertScore(const ScoreRecord& score) override {
        SqliteStatement s(cache_, "INSERT INTO TRIVIA_SCORES (DAY, USER_ID, USER_NAME, CORRECT,"
                               " SECONDS, SUBMITTED_AT) VALUES (?, ?, ?, ?, ?, ?)"
                               " ON CONFLICT (DAY, USER_ID) DO NOTHING");
        s.bind(1, score.day).bind(2, score.userId).bind(3, score.userName).bind(4, score.correct);
        s.bind(5, score.seconds).bind(6, score.submittedAt).run();
        return sqlite3_changes(db_) > 0;
    }

    std::optional<ScoreRecord> bestScore(const std::string& day) override {
        SqliteStatement s(cache_, "SELECT DAY, USER_ID, USER_NAME, CORRECT, SECONDS, SUBMITTED_AT"
                               " FROM TRIVIA_SCORES WHERE DAY = ?"
                               " ORDER BY CORRECT DESC, SECONDS ASC, SUBMITTED_AT ASC LIMIT 1");
        s.bind(1, day);
        if (!s.step())
            return std::nullopt;
        return ScoreRecord{s.text(0),    s.integer(1), s.text(2),
                           s.integer(3), s.integer(4), s.integer(5)};
    }

private:
    sqlite3* db_;
    StatementCache& cache_;
};

SqliteStorage::SqliteStorage(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StorageError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
    try {
        // FULL: a commit is on disk before the device hears "SUCCESS", since the device then
        // clears its dirty marks and never sends those rows again.
        execute(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                     " PRAGMA foreign_keys = ON;");
        createSchema();
        statements_ = std::make_unique<StatementCache>(db_);
        sqlite3_wal_hook(db_, &SqliteStorage::countCommit, this);
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
    if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0)
        return;
    if (sqlite3_open_v2(path.c_str(), &readDb_, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // Reads then share the writing connection, as they did before.
        sqlite3_close(readDb_);
        readDb_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(readDb_, 5000);
    readStatements_ = std::make_unique<StatementCache>(readDb_);
}

bool SqliteStorage::commitsAreDurable() {
    std::lock_guard lock(mutex_);
    SqliteStatement synchronous(db_, "PRAGMA synchronous");
    return synchronous.step() && synchronous.integer(0) >= 2; // FULL or EXTRA
}

SqliteStorage::~SqliteStorage() {
    readStatements_.reset();
    sqlite3_close(readDb_);
    statements_.reset();
    sqlite3_close(db_);
}

void SqliteStorage::createSchema() {
    SqliteStatement version(db_, "PRAGMA user_version");
    version.step();
    const auto found = version.integer(0);
    if (found > schemaVersion)
        throw StorageError("the database was written by a newer server");
    std::string sql =
        "BEGIN;"
        "CREATE TABLE IF NOT EXISTS META (KEY TEXT PRIMARY KEY, VALUE INTEGER);"
        "CREATE TABLE IF NOT EXISTS USERS (USER_ID INTEGER PRIMARY KEY,"
        " NAME TEXT NOT NULL, NAME_KEY TEXT NOT NULL UNIQUE, EMAIL TEXT NOT NULL,"
        " PASSWORD_HASH TEXT NOT NULL, CREATED_AT INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS SESSIONS (SESSION_ID INTEGER PRIMARY KEY,"
        " USER_ID INTEGER NOT NULL REFERENCES USERS (USER_ID),"
        " TOKEN_HASH TEXT NOT NULL UNIQUE, CREATED_AT INTEGER NOT NULL,"
        " LAST_USED INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS ENTRY_REVISIONS (REVISION_ID INTEGER PRIMARY KEY,"
        " USER_ID INTEGER NOT NULL, ROW_ID TEXT NOT NULL, BODY TEXT NOT NULL,"
        " CHANGED_AT INTEGER NOT NULL, CHANGED_SESSION INTEGER NOT NULL,"
        " CHANGED_DEVICE TEXT NOT NULL, REPLACED_AT INTEGER NOT NULL);"
        "CREATE INDEX IF NOT EXISTS ENTRY_REVISIONS_ROW"
        " ON ENTRY_REVISIONS (USER_ID, ROW_ID);"
        "CREATE TABLE IF NOT EXISTS WRITERS (USER_ID INTEGER NOT NULL,"
        " SESSION_ID INTEGER NOT NULL, DEVICE_ID TEXT NOT NULL,"
        " SEEN INTEGER NOT NULL, OFFERED INTEGER NOT NULL, OFFERED_AFTER TEXT NOT NULL,"
        " PRIMARY KEY (USER_ID, SESSION_ID, DEVICE_ID));"
        "CREATE TABLE IF NOT EXISTS DAILY_TRIVIA (DAY TEXT PRIMARY KEY,"
        " QUESTIONS TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS TRIVIA_SCORES (DAY TEXT NOT NULL,"
        " USER_ID INTEGER NOT NULL, USER_NAME TEXT NOT NULL, CORRECT INTEGER NOT NULL,"
        " SECONDS INTEGER NOT NULL, SUBMITTED_AT INTEGER NOT NULL,"
        " PRIMARY KEY (DAY, USER_ID));";
    for (auto kind : allRowKinds)
        sql += rowTableSql(tableOf(kind));
    if (found == 1)
        // Sessions now expire after a span of disuse; existing ones count as used when made.
        sql += "ALTER TABLE SESSIONS ADD COLUMN LAST_USED INTEGER NOT NULL DEFAULT 0;"
               "UPDATE SESSIONS SET LAST_USED = CREATED_AT;";
    if (found == 1)
        // Writers used to be one login session on one device; now a named device is one writer
        // whatever its session, kept under session 0. Its latest session's progress carries over.
        sql += "INSERT OR IGNORE INTO WRITERS (USER_ID, SESSION_ID, DEVICE_ID, SEEN, OFFERED,"
               " OFFERED_AFTER) SELECT W.USER_ID, 0, W.DEVICE_ID, W.SEEN, W.OFFERED,"
               " W.OFFERED_AFTER FROM WRITERS W WHERE W.DEVICE_ID <> '' AND W.SESSION_ID ="
               " (SELECT MAX(SESSION_ID) FROM WRITERS L WHERE L.USER_ID = W.USER_ID"
               " AND L.DEVICE_ID = W.DEVICE_ID);";
    sql += "PRAGMA user_version = " + std::to_string(schemaVersion) + "; COMMIT;";
    execute(db_, sql);
}

void SqliteStorage::atomically(const std::function<void(StorageTransaction&)>& work) {
    Transaction transaction(*statements_);
    WriteQueue::Job job{[&] { work(transaction); }, nullptr, false};
    queue_.submit(job, [this](const std::vector<WriteQueue::Job*>& jobs) { commitGroup(jobs); });
    if (job.error)
        std::rethrow_exception(job.error);
}

void SqliteStorage::commitGroup(const std::vector<WriteQueue::Job*>& jobs) {
    std::lock_guard lock(mutex_);
    std::vector<WriteQueue::Job*> done; // ran to their end in the open transaction
    const auto failAll = [&done](const std::exception_ptr& error) {
        for (WriteQueue::Job* job : done)
            job->error = error;
        done.clear();
    };
    bool open = false;
    for (WriteQueue::Job* job : jobs) {
        try {
            if (!open)
                execute(db_, "BEGIN IMMEDIATE");
            open = true;
            execute(db_, "SAVEPOINT job");
        } catch (...) {
            job->error = std::current_exception();
            continue;
        }
        try {
            job->work();
            execute(db_, "RELEASE job");
            done.push_back(job);
        } catch (...) {
            job->error = std::current_exception();
            if (sqlite3_get_autocommit(db_)) {
                // Some errors make SQLite roll the whole transaction back: the jobs before this
                // one are undone with it, and the next job starts a new transaction.
                failAll(std::make_exception_ptr(
                    StorageError("the transaction was rolled back by an error in another one")));
                open = false;
            } else {
                sqlite3_exec(db_, "ROLLBACK TO job; RELEASE job", nullptr, nullptr, nullptr);
            }
        }
    }
    if (!open)
        return;
    try {
        execute(db_, "COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        failAll(std::current_exception());
    }
}

int SqliteStorage::countCommit(void* storage, sqlite3* db, const char* name, int pages) {
    static_cast<SqliteStorage*>(storage)->commits_.fetch_add(1);
    // This hook takes the place of SQLite's own, which checkpoints the same way.
    if (pages >= 1000)
        sqlite3_wal_checkpoint(db, name);
    return SQLITE_OK;
}

void SqliteStorage::reading(const std::function<void(StorageTransaction&)>& work) {
    if (!readDb_) {
        atomically(work);
        return;
    }
    std::lock_guard lock(readMutex_);
    execute(readDb_, "BEGIN");
    try {
        Transaction transaction(*readStatements_);
        work(transaction);
        execute(readDb_, "COMMIT");
    } catch (...) {
        sqlite3_exec(readDb_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace jotvale::server
