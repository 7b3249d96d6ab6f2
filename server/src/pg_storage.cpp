#include "pg_storage.h"

#include "pg_schema.h"

#include <libpq-fe.h>
#include <pqxx/connection>
#include <pqxx/except>
#include <pqxx/result>
#include <pqxx/transaction>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <unordered_map>

namespace jotvale::server {
namespace {

// The name of a prepared statement about one kind of row.
std::string rowStatement(const char* what, RowKind kind) {
    return std::string(what) + "_" + std::to_string(static_cast<int>(kind));
}

// Every statement the storage runs, prepared once on each connection. Values reach them only as
// parameters; lists of values travel as one array parameter each, so a whole upload is one
// round trip per table.
std::vector<std::pair<std::string, std::string>> statements() {
    std::vector<std::pair<std::string, std::string>> all = {
        {"stamp", "INSERT INTO META (KEY, VALUE) VALUES ('last_stamp', $1)"
                  " ON CONFLICT (KEY) DO UPDATE SET VALUE = GREATEST(META.VALUE + 1, EXCLUDED.VALUE)"
                  " RETURNING VALUE"},
        {"lock_user", "SELECT pg_advisory_xact_lock($1)"},
        {"stamp_user", "INSERT INTO USER_STAMPS (USER_ID, LAST_STAMP) VALUES ($1, $2)"
                       " ON CONFLICT (USER_ID) DO UPDATE SET"
                       " LAST_STAMP = GREATEST(USER_STAMPS.LAST_STAMP + 1, EXCLUDED.LAST_STAMP)"
                       " RETURNING LAST_STAMP"},
        {"insert_user", "INSERT INTO USERS (NAME, NAME_KEY, EMAIL, PASSWORD_HASH, CREATED_AT)"
                        " VALUES ($1, $2, $3, $4, $5) ON CONFLICT (NAME_KEY) DO NOTHING"
                        " RETURNING USER_ID"},
        {"find_user", "SELECT USER_ID, NAME, PASSWORD_HASH FROM USERS WHERE NAME_KEY = $1"},
        {"user_name", "SELECT NAME FROM USERS WHERE USER_ID = $1"},
        {"user_names", "SELECT USER_ID, NAME, NAME_KEY FROM USERS ORDER BY USER_ID"},
        {"set_user_name_key", "UPDATE USERS SET NAME_KEY = $1 WHERE USER_ID = $2 AND NOT EXISTS"
                              " (SELECT 1 FROM USERS O WHERE O.NAME_KEY = $1 AND O.USER_ID <> $2)"},
        {"meta_value", "SELECT VALUE FROM META WHERE KEY = $1"},
        {"set_meta_value", "INSERT INTO META (KEY, VALUE) VALUES ($1, $2)"
                           " ON CONFLICT (KEY) DO UPDATE SET VALUE = EXCLUDED.VALUE"},
        {"insert_session", "INSERT INTO SESSIONS (USER_ID, TOKEN_HASH, CREATED_AT, LAST_USED)"
                           " VALUES ($1, $2, $3, $3) RETURNING SESSION_ID"},
        {"find_session", "SELECT SESSION_ID, USER_ID, TOKEN_HASH, LAST_USED FROM SESSIONS"
                         " WHERE TOKEN_HASH = $1"},
        {"touch_session", "UPDATE SESSIONS SET LAST_USED = $1 WHERE SESSION_ID = $2"},
        {"delete_session", "DELETE FROM SESSIONS WHERE SESSION_ID = $1"},
        {"add_revision", "INSERT INTO ENTRY_REVISIONS (USER_ID, ROW_ID, BODY, CHANGED_AT,"
                         " CHANGED_SESSION, CHANGED_DEVICE, REPLACED_AT)"
                         " VALUES ($1, $2, $3, $4, $5, $6, $7)"},
        {"revisions", "SELECT ROW_ID, BODY, CHANGED_AT, CHANGED_SESSION, CHANGED_DEVICE"
                      " FROM ENTRY_REVISIONS WHERE USER_ID = $1 AND ROW_ID = $2"
                      " ORDER BY REVISION_ID"},
        {"writer_state", "SELECT SEEN, OFFERED, OFFERED_AFTER FROM WRITERS"
                         " WHERE USER_ID = $1 AND SESSION_ID = $2 AND DEVICE_ID = $3"},
        {"put_writer_state", "INSERT INTO WRITERS (USER_ID, SESSION_ID, DEVICE_ID, SEEN, OFFERED,"
                             " OFFERED_AFTER) VALUES ($1, $2, $3, $4, $5, $6)"
                             " ON CONFLICT (USER_ID, SESSION_ID, DEVICE_ID) DO UPDATE SET"
                             " SEEN = EXCLUDED.SEEN, OFFERED = EXCLUDED.OFFERED,"
                             " OFFERED_AFTER = EXCLUDED.OFFERED_AFTER"},
        {"daily_questions", "SELECT QUESTIONS FROM DAILY_TRIVIA WHERE DAY = $1"},
        {"put_daily_questions", "INSERT INTO DAILY_TRIVIA (DAY, QUESTIONS) VALUES ($1, $2)"
                                " ON CONFLICT (DAY) DO NOTHING"},
        {"insert_score", "INSERT INTO TRIVIA_SCORES (DAY, USER_ID, USER_NAME, CORRECT, SECONDS,"
                         " SUBMITTED_AT) VALUES ($1, $2, $3, $4, $5, $6)"
                         " ON CONFLICT (DAY, USER_ID) DO NOTHING"},
        {"best_score", "SELECT DAY, USER_ID, USER_NAME, CORRECT, SECONDS, SUBMITTED_AT"
                       " FROM TRIVIA_SCORES WHERE DAY = $1"
                       " ORDER BY CORRECT DESC, SECONDS ASC, SUBMITTED_AT ASC LIMIT 1"},
    };
    for (RowKind kind : allRowKinds) {
        const std::string table = tableOf(kind);
        const std::string select =
            "SELECT ROW_ID, BODY, CHANGED_AT, CHANGED_SESSION, CHANGED_DEVICE FROM " + table;
        all.emplace_back(rowStatement("find_row", kind),
                         select + " WHERE USER_ID = $1 AND ROW_ID = $2");
        all.emplace_back(rowStatement("find_rows", kind),
                         select + " WHERE USER_ID = $1 AND ROW_ID = ANY($2::text[])");
        all.emplace_back(rowStatement("changed_after", kind),
                         select + " WHERE USER_ID = $1 AND CHANGED_AT > $2"
                                  " ORDER BY CHANGED_AT, CHANGED_ORDER");
        all.emplace_back(
            rowStatement("put_rows", kind),
            "INSERT INTO " + table +
                " (USER_ID, ROW_ID, BODY, CHANGED_AT, CHANGED_SESSION, CHANGED_DEVICE,"
                " CHANGED_ORDER) SELECT $1, R.* FROM unnest($2::text[], $3::text[], $4::bigint[],"
                " $5::bigint[], $6::text[]) WITH ORDINALITY AS R"
                " ON CONFLICT (USER_ID, ROW_ID) DO UPDATE SET"
                " BODY = EXCLUDED.BODY, CHANGED_AT = EXCLUDED.CHANGED_AT,"
                " CHANGED_SESSION = EXCLUDED.CHANGED_SESSION,"
                " CHANGED_DEVICE = EXCLUDED.CHANGED_DEVICE, CHANGED_ORDER = EXCLUDED.CHANGED_ORDER");
    }
    return all;
}

// An array literal PostgreSQL reads back as exactly these texts: every element quoted, with
// quotes and backslashes escaped.
std::string textArray(const std::vector<std::string_view>& texts) {
    std::string literal = "{";
    for (const std::string_view text : texts) {
        if (literal.size() > 1)
            literal += ',';
        literal += '"';
        for (char c : text) {
            if (c == '"' || c == '\\')
                literal += '\\';
            literal += c;
        }
        literal += '"';
    }
    literal += '}';
    return literal;
}

std::string integerArray(const std::vector<std::int64_t>& numbers) {
    std::string literal = "{";
    for (std::int64_t number : numbers) {
        if (literal.size() > 1)
            literal += ',';
        literal += std::to_string(number);
    }
    literal += '}';
    return literal;
}

std::string text(const pqxx::field& field) { return std::string(field.c_str(), field.size()); }
std::int64_t integer(const pqxx::field& field) { return field.as<std::int64_t>(); }

StoredRow readRow(const pqxx::row& row) {
    return StoredRow{text(row[0]), text(row[1]),
                     ChangeMark{integer(row[2]), integer(row[3]), text(row[4])}};
}

// A libpq message with the password taken out, should the library ever quote it.
std::string withoutPassword(std::string message, const std::string& url) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
    PQfreemem(error);
    if (!options)
        return "the connection string cannot be read";
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (std::string_view(option->keyword) != "password" || !option->val || !*option->val)
            continue;
        const std::string password = option->val;
        for (auto at = message.find(password); at != std::string::npos;
             at = message.find(password, at))
            message.replace(at, password.size(), "********");
    }
    PQconninfoFree(options);
    return message;
}

} // namespace

bool isPostgresUrl(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

std::string describePostgresUrl(const std::string& url) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
    PQfreemem(error); // its text may quote the URI, password and all
    if (!options)
        throw StorageError("the PostgreSQL connection string cannot be read");
    std::string host = "localhost";
    std::string port = "5432";
    std::string database;
    std::string user;
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (!option->val || !*option->val)
            continue;
        const std::string_view keyword = option->keyword;
        if (keyword == "host" || keyword == "hostaddr") {
            host = option->val;
            // libpq ends the user part at the first "@": with an unescaped "@" in the password
            // the rest of the password lands in the host, so such a string is refused unprinted.
            if (host.find('@') != std::string::npos) {
                PQconninfoFree(options);
                throw StorageError("the PostgreSQL connection string cannot be read"
                                   " (write an \"@\" in the user name or password as %40)");
            }
        }
        else if (keyword == "port")
            port = option->val;
        else if (keyword == "dbname")
            database = option->val;
        else if (keyword == "user")
            user = option->val;
    }
    PQconninfoFree(options);
    if (database.empty())
        database = user.empty() ? "(the user's database)" : user;
    return "postgresql " + host + ":" + port + "/" + database;
}

struct PgStorage::Connection {
    explicit Connection(const std::string& url)
        : db(url) {}
    pqxx::connection db;
};

class PgStorage::Transaction : public StorageTransaction {
public:
    explicit Transaction(pqxx::transaction_base& t)
        : t_(t) {}

    Micros nextStamp(Micros now) override {
        return integer(t_.exec_prepared1("stamp", now)[0]);
    }

    Micros nextStampFor(std::int64_t userId, Micros now) override {
        // Held to the end of the transaction: the user's stamps are handed out, and their rows
        // committed, one transaction after the other. Reads after the lock see every change the
        // previous holder committed, because each statement here reads what is committed when
        // it starts.
        t_.exec_prepared("lock_user", userId);
        return integer(t_.exec_prepared1("stamp_user", userId, now)[0]);
    }

    std::optional<std::int64_t> insertUser(const std::string& name, const std::string& nameKey,
                                           const std::string& email,
                                           const std::string& passwordHash,
                                           Micros createdAt) override {
        const pqxx::result r =
            t_.exec_prepared("insert_user", name, nameKey, email, passwordHash, createdAt);
        if (r.empty())
            return std::nullopt;
        return integer(r[0][0]);
    }

    std::optional<UserRecord> findUserByNameKey(const std::string& nameKey) override {
        const pqxx::result r = t_.exec_prepared("find_user", nameKey);
        if (r.empty())
            return std::nullopt;
        return UserRecord{integer(r[0][0]), text(r[0][1]), text(r[0][2])};
    }

    std::optional<std::string> userName(std::int64_t userId) override {
        const pqxx::result r = t_.exec_prepared("user_name", userId);
        if (r.empty())
            return std::nullopt;
        return text(r[0][0]);
    }

    std::vector<UserNameRecord> userNames() override {
        std::vector<UserNameRecord> users;
        for (const pqxx::row& row : t_.exec_prepared("user_names"))
            users.push_back(UserNameRecord{integer(row[0]), text(row[1]), text(row[2])});
        return users;
    }

    bool setUserNameKey(std::int64_t userId, const std::string& nameKey) override {
        return t_.exec_prepared("set_user_name_key", nameKey, userId).affected_rows() > 0;
    }

    std::optional<std::int64_t> metaValue(const std::string& key) override {
        const pqxx::result r = t_.exec_prepared("meta_value", key);
        if (r.empty())
            return std::nullopt;
        return integer(r[0][0]);
    }

    void setMetaValue(const std::string& key, std::int64_t value) override {
        t_.exec_prepared("set_meta_value", key, value);
    }

    std::int64_t insertSession(std::int64_t userId, const std::string& tokenHash,
                               Micros createdAt) override {
        return integer(t_.exec_prepared1("insert_session", userId, tokenHash, createdAt)[0]);
    }

    std::optional<SessionRecord> findSession(const std::string& tokenHash) override {
        const pqxx::result r = t_.exec_prepared("find_session", tokenHash);
        if (r.empty())
            return std::nullopt;
        return SessionRecord{integer(r[0][0]), integer(r[0][1]), text(r[0][2]), integer(r[0][3])};
    }

    void touchSession(std::int64_t sessionId, Micros at) override {
        t_.exec_prepared("touch_session", at, sessionId);
    }

    void deleteSession(std::int64_t sessionId) override {
        t_.exec_prepared("delete_session", sessionId);
    }

    std::optional<StoredRow> findRow(std::int64_t userId, RowKind kind,
                                     const std::string& id) override {
        const pqxx::result r = t_.exec_prepared(rowStatement("find_row", kind), userId, id);
        if (r.empty())
            return std::nullopt;
        return readRow(r[0]);
    }

    std::unordered_map<std::string, StoredRow>
    findRows(std::int64_t userId, RowKind kind, const std::vector<std::string_view>& ids) override {
        std::unordered_map<std::string, StoredRow> rows;
        if (ids.empty())
            return rows;
        for (const pqxx::row& row :
             t_.exec_prepared(rowStatement("find_rows", kind), userId, textArray(ids))) {
            StoredRow stored = readRow(row);
            std::string id = stored.id;
            rows.emplace(std::move(id), std::move(stored));
        }
        return rows;
    }

    void putRows(std::int64_t userId, RowKind kind, const std::vector<RowWrite>& rows) override {
        // One statement may change a row only once, so of rows under the same id only the last
        // one goes in, in the place of the first, which is what writing them in order would
        // leave.
        std::unordered_map<std::string_view, std::size_t> placeOf;
        std::vector<const RowWrite*> last;
        for (const RowWrite& row : rows) {
            const auto [place, isNew] = placeOf.try_emplace(row.id, last.size());
            if (isNew)
                last.push_back(&row);
            else
                last[place->second] = &row;
        }
        if (last.empty())
            return;
        std::vector<std::string_view> ids, bodies, devices;
        std::vector<std::int64_t> stamps, sessions;
        for (const RowWrite* row : last) {
            ids.push_back(row->id);
            bodies.push_back(row->body);
            devices.push_back(row->deviceId);
            stamps.push_back(row->stamp);
            sessions.push_back(row->sessionId);
        }
        t_.exec_prepared(rowStatement("put_rows", kind), userId, textArray(ids), textArray(bodies),
                         integerArray(stamps), integerArray(sessions), textArray(devices));
    }

    std::vector<StoredRow> rowsChangedAfter(std::int64_t userId, RowKind kind,
                                            Micros after) override {
        std::vector<StoredRow> rows;
        for (const pqxx::row& row :
             t_.exec_prepared(rowStatement("changed_after", kind), userId, after))
            rows.push_back(readRow(row));
        return rows;
    }

    void addEntryRevision(std::int64_t userId, const StoredRow& replaced,
                          Micros replacedAt) override {
        t_.exec_prepared("add_revision", userId, replaced.id, replaced.body, replaced.mark.stamp,
                         replaced.mark.sessionId, replaced.mark.deviceId, replacedAt);
    }

    std::vector<StoredRow> entryRevisions(std::int64_t userId, const std::string& id) override {
        std::vector<StoredRow> rows;
        for (const pqxx::row& row : t_.exec_prepared("revisions", userId, id))
            rows.push_back(readRow(row));
        return rows;
    }

    std::optional<WriterState> writerState(std::int64_t userId, std::int64_t sessionId,
                                           const std::string& deviceId) override {
        const pqxx::result r = t_.exec_prepared("writer_state", userId, sessionId, deviceId);
        if (r.empty())
            return std::nullopt;
        return WriterState{integer(r[0][0]), integer(r[0][1]), text(r[0][2])};
    }

    void putWriterState(std::int64_t userId, std::int64_t sessionId, const std::string& deviceId,
                        const WriterState& state) override {
        t_.exec_prepared("put_writer_state", userId, sessionId, deviceId, state.seen,
                         state.offered, state.offeredAfter);
    }

    std::optional<std::string> dailyQuestions(const std::string& day) override {
        const pqxx::result r = t_.exec_prepared("daily_questions", day);
        if (r.empty())
            return std::nullopt;
        return text(r[0][0]);
    }

    void putDailyQuestions(const std::string& day, const std::string& questionsJson) override {
        t_.exec_prepared("put_daily_questions", day, questionsJson);
    }

    bool insertScore(const ScoreRecord& score) override {
        return t_.exec_prepared("insert_score", score.day, score.userId, score.userName,
                                score.correct, score.seconds, score.submittedAt)
                   .affected_rows() > 0;
    }

    std::optional<ScoreRecord> bestScore(const std::string& day) override {
        const pqxx::result r = t_.exec_prepared("best_score", day);
        if (r.empty())
            return std::nullopt;
        return ScoreRecord{text(r[0][0]),    integer(r[0][1]), text(r[0][2]),
                           integer(r[0][3]), integer(r[0][4]), integer(r[0][5])};
    }

private:
    pqxx::transaction_base& t_;
};

// One connection of the pool, handed back when done unless it broke.
class PgStorage::Lease {
public:
    explicit Lease(PgStorage& storage)
        : storage_(storage) {
        std::unique_lock lock(storage_.mutex_);
        storage_.released_.wait(lock,
                                [&] { return !storage_.idle_.empty() || storage_.unopened_ > 0; });
        if (!storage_.idle_.empty()) {
            connection_ = std::move(storage_.idle_.back());
            storage_.idle_.pop_back();
            return;
        }
        --storage_.unopened_;
        lock.unlock();
        try {
            connection_ = storage_.connect();
        } catch (...) {
            giveBack();
            throw;
        }
    }
    ~Lease() { giveBack(); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    pqxx::connection& connection() { return connection_->db; }
    Connection& pooled() { return *connection_; }

private:
    void giveBack() {
        {
            std::lock_guard lock(storage_.mutex_);
            if (connection_ && connection_->db.is_open())
                storage_.idle_.push_back(std::move(connection_));
            else
                ++storage_.unopened_; // opened afresh by the next one that needs it
            connection_.reset();
        }
        storage_.released_.notify_one();
    }

    PgStorage& storage_;
    std::unique_ptr<Connection> connection_;
};

PgStorage::PgStorage(const std::string& url, int connections)
    : url_(url)
    , unopened_(std::max(1, connections)) {
    describePostgresUrl(url_); // refuses a connection string that cannot be read
    Lease lease(*this);
    try {
        createSchema(lease.pooled());
    } catch (const pqxx::failure& e) {
        throw StorageError("cannot set up the database: " + withoutPassword(e.what(), url_));
    }
}

PgStorage::~PgStorage() = default;

std::unique_ptr<PgStorage::Connection> PgStorage::connect() const {
    std::unique_ptr<Connection> connection;
    try {
        connection = std::make_unique<Connection>(url_);
        for (const auto& [name, sql] : statements())
            connection->db.prepare(name, sql);
    } catch (const pqxx::failure& e) {
        throw StorageError("cannot connect to " + describePostgresUrl(url_) + ": " +
                           withoutPassword(e.what(), url_));
    }
    return connection;
}

void PgStorage::createSchema(Connection& connection) {
    pqxx::work t(connection.db);
    // Instances starting together take turns, so each finds the schema whole or absent.
    t.exec("SELECT pg_advisory_xact_lock(" + std::to_string(schemaLockKey) + ", 0)");
    t.exec("CREATE TABLE IF NOT EXISTS SCHEMA_VERSION (VERSION INTEGER NOT NULL)");
    const pqxx::result found = t.exec("SELECT VERSION FROM SCHEMA_VERSION");
    const int version = found.empty() ? 0 : found[0][0].as<int>();
    const auto& steps = schemaUpgrades();
    if (version > static_cast<int>(steps.size()))
        throw StorageError("the database was written by a newer server");
    for (std::size_t step = static_cast<std::size_t>(version); step < steps.size(); ++step)
        t.exec(steps[step]);
    if (found.empty())
        t.exec("INSERT INTO SCHEMA_VERSION (VERSION) VALUES (" + std::to_string(steps.size()) +
               ")");
    else
        t.exec("UPDATE SCHEMA_VERSION SET VERSION = " + std::to_string(steps.size()));
    t.commit();
}

namespace {

// PostgreSQL undid the whole transaction, so running its work again from the start repeats
// nothing; a short pause, longer each time, lets the other side finish.
void retryOrGiveUp(int attempt, const std::exception& e) {
    if (attempt >= PgStorage::maxAttempts)
        throw StorageError(std::string("gave up after repeated conflicts: ") + e.what());
    std::this_thread::sleep_for(std::chrono::milliseconds(attempt * 2));
}

} // namespace

template <typename TransactionType>
void PgStorage::run(const std::function<void(StorageTransaction&)>& work) {
    Lease lease(*this);
    for (int attempt = 1;; ++attempt) {
        try {
            TransactionType t(lease.connection());
            Transaction transaction(t);
            work(transaction);
            t.commit();
            return;
        } catch (const pqxx::serialization_failure& e) {
            retryOrGiveUp(attempt, e);
        } catch (const pqxx::deadlock_detected& e) {
            retryOrGiveUp(attempt, e);
        } catch (const pqxx::failure& e) {
            throw StorageError(withoutPassword(e.what(), url_));
        }
    }
}

void PgStorage::atomically(const std::function<void(StorageTransaction&)>& work) {
    run<pqxx::work>(work);
}

void PgStorage::reading(const std::function<void(StorageTransaction&)>& work) {
    run<pqxx::read_transaction>(work);
}

} // namespace jotvale::server
