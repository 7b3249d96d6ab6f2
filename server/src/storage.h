#pragma once

#include "time_stamps.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace jotvale::server {

// The store failed, or refused what was asked of it.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct UserRecord {
    std::int64_t id = 0;
    std::string name;
    std::string passwordHash;
};

struct UserNameRecord {
    std::int64_t id = 0;
    std::string name;
    std::string nameKey;
};

struct SessionRecord {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::string tokenHash; // hex of the BLAKE2b hash of the token
    Micros lastUsed = 0;
};

// The four kinds of rows a device keeps in step with the server.
enum class RowKind { Entry, Reminder, Url, Notebook };
inline constexpr RowKind allRowKinds[] = {RowKind::Entry, RowKind::Reminder, RowKind::Url,
                                          RowKind::Notebook};

// The table that holds one kind of row in every store. Table names come from this fixed list,
// never from a request.
inline const char* tableOf(RowKind kind) {
    switch (kind) {
    case RowKind::Entry:
        return "JOURNAL_ENTRIES";
    case RowKind::Reminder:
        return "USER_REMINDERS";
    case RowKind::Url:
        return "USER_URLS";
    case RowKind::Notebook:
        return "VIRTUAL_NOTEBOOKS";
    }
    return "JOURNAL_ENTRIES";
}

// Who wrote a row last, and when by the server's clock. A writer is one device (its DeviceId),
// whichever login session it used; devices that send no DeviceId are told apart by session.
struct ChangeMark {
    Micros stamp = 0;
    std::int64_t sessionId = 0; // 0 for rows the server made itself (conflict copies)
    std::string deviceId;
};

struct StoredRow {
    std::string id;
    std::string body; // the row as the device sent it, normalised JSON text
    ChangeMark mark;
};

// A row to store, as views of texts that the caller keeps until the row is stored: a large
// upload is written from where it was read rather than copied once more.
struct RowWrite {
    std::string_view id;
    std::string_view body;
    Micros stamp = 0;
    std::int64_t sessionId = 0;
    std::string_view deviceId;
};

// What the server knows of one writer's progress; see SyncService for how it is used.
struct WriterState {
    Micros seen = 0;          // every change up to here has reached the writer
    Micros offered = 0;       // stamp of the last reply sent to the writer
    std::string offeredAfter; // the LastSyncTime that request carried
};

struct ScoreRecord {
    std::string day; // YYYY-MM-DD
    std::int64_t userId = 0;
    std::string userName;
    std::int64_t correct = 0;
    std::int64_t seconds = 0;
    Micros submittedAt = 0;
};

// Everything the services ask of the store, valid for one transaction.
class StorageTransaction {
public:
    virtual ~StorageTransaction() = default;

    // Next change stamp: the clock's time, but always later than every stamp handed out before.
    virtual Micros nextStamp(Micros now) = 0;
    // The stamp for a change to one user's rows. Once it returns, no other transaction can stamp
    // that user's rows until this one ends, and every such stamp handed out later is larger: what
    // this transaction reads of the user's rows is all there will ever be up to its stamp. A
    // store that runs one transaction at a time has that from nextStamp alone.
    virtual Micros nextStampFor(std::int64_t userId, Micros now) {
        (void)userId;
        return nextStamp(now);
    }

    // Accounts. insertUser gives nothing when the name key is taken.
    virtual std::optional<std::int64_t>
    insertUser(const std::string& name, const std::string& nameKey, const std::string& email,
               const std::string& passwordHash, Micros createdAt) = 0;
    virtual std::optional<UserRecord> findUserByNameKey(const std::string& nameKey) = 0;
    virtual std::optional<std::string> userName(std::int64_t userId) = 0;
    // Every account's name and key, oldest account first; setUserNameKey gives false when another
    // account has that key.
    virtual std::vector<UserNameRecord> userNames() = 0;
    virtual bool setUserNameKey(std::int64_t userId, const std::string& nameKey) = 0;
    // Small numbers the services keep about the store itself.
    virtual std::optional<std::int64_t> metaValue(const std::string& key) = 0;
    virtual void setMetaValue(const std::string& key, std::int64_t value) = 0;
    virtual std::int64_t insertSession(std::int64_t userId, const std::string& tokenHash,
                                       Micros createdAt) = 0;
    virtual std::optional<SessionRecord> findSession(const std::string& tokenHash) = 0;
    virtual void touchSession(std::int64_t sessionId, Micros at) = 0;
    virtual void deleteSession(std::int64_t sessionId) = 0;

    // Synced rows, per user and kind.
    virtual std::optional<StoredRow> findRow(std::int64_t userId, RowKind kind,
                                             const std::string& id) = 0;
    // The stored rows among `ids`, by id; ids with no row are left out.
    virtual std::unordered_map<std::string, StoredRow>
    findRows(std::int64_t userId, RowKind kind, const std::vector<std::string_view>& ids) = 0;
    // Stores `rows` in their order; a row replaces the one stored under its id.
    virtual void putRows(std::int64_t userId, RowKind kind, const std::vector<RowWrite>& rows) = 0;
    virtual std::vector<StoredRow> rowsChangedAfter(std::int64_t userId, RowKind kind,
                                                    Micros after) = 0;
    virtual void addEntryRevision(std::int64_t userId, const StoredRow& replaced,
                                  Micros replacedAt) = 0;
    virtual std::vector<StoredRow> entryRevisions(std::int64_t userId, const std::string& id) = 0;

    virtual std::optional<WriterState> writerState(std::int64_t userId, std::int64_t sessionId,
                                                   const std::string& deviceId) = 0;
    virtual void putWriterState(std::int64_t userId, std::int64_t sessionId,
                                const std::string& deviceId, const WriterState& state) = 0;

    // Trivia. insertScore gives false when the user already has a score for that day.
    virtual std::optional<std::string> dailyQuestions(const std::string& day) = 0;
    virtual void putDailyQuestions(const std::string& day, const std::string& questionsJson) = 0;
    virtual bool insertScore(const ScoreRecord& score) = 0;
    virtual std::optional<ScoreRecord> bestScore(const std::string& day) = 0;
};

class Storage {
public:
    virtual ~Storage() = default;
    // Runs work as one transaction: committed when it returns, rolled back when it throws.
    virtual void atomically(const std::function<void(StorageTransaction&)>& work) = 0;
    // Runs work that only reads, as one consistent snapshot. It may run beside a write and see the
    // state just before it; a store without that ability runs it like atomically().
    virtual void reading(const std::function<void(StorageTransaction&)>& work) { atomically(work); }
};

} // namespace jotvale::server
