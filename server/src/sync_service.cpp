#include "sync_service.h"

#include "sync_payload.h"
#include "sync_rows.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace jotvale::server {
namespace {

constexpr std::size_t maxDeviceIdBytes = 200;

// The rows of one kind as this sync sees them: what the store held for the uploaded ids, and
// every row this sync has decided to write since, in the order decided. The writes reach the
// store together at the end, as views of the uploaded rows and of the texts the batch keeps.
class RowBatch {
public:
    RowBatch(std::unordered_map<std::string, StoredRow> stored, std::size_t expectedWrites)
        : stored_(std::move(stored)) {
        writes_.reserve(expectedWrites);
        latest_.reserve(expectedWrites);
    }

    // The row under `id` as it stands now.
    std::optional<RowWrite> find(std::string_view id) const {
        if (const auto written = latest_.find(id); written != latest_.end())
            return writes_[written->second];
        if (stored_.empty())
            return std::nullopt;
        const auto found = stored_.find(std::string(id));
        if (found == stored_.end())
            return std::nullopt;
        const StoredRow& row = found->second;
        return RowWrite{row.id, row.body, row.mark.stamp, row.mark.sessionId, row.mark.deviceId};
    }
    // `row`'s texts must outlive the batch: uploaded texts, or ones it keeps.
    void put(const RowWrite& row) {
        latest_.insert_or_assign(row.id, writes_.size());
        writes_.push_back(row);
    }
    // A text this sync made itself, kept as long as the batch.
    std::string_view keep(std::string text) { return kept_.emplace_back(std::move(text)); }
    const std::vector<RowWrite>& writes() const { return writes_; }

private:
    std::unordered_map<std::string, StoredRow> stored_;
    std::deque<std::string> kept_; // never moves what it holds
    std::vector<RowWrite> writes_;
    std::unordered_map<std::string_view, std::size_t> latest_; // id -> its last write
};

std::vector<std::string_view> idsOf(const std::vector<UploadedRow>& rows) {
    std::vector<std::string_view> ids;
    ids.reserve(rows.size());
    for (const UploadedRow& row : rows)
        ids.push_back(row.id);
    return ids;
}

StoredRow copyOf(const RowWrite& row) {
    return StoredRow{std::string(row.id), std::string(row.body),
                     ChangeMark{row.stamp, row.sessionId, std::string(row.deviceId)}};
}

std::string freshEntryId(StorageTransaction& tx, const RowBatch& entries, std::int64_t userId,
                         Micros now) {
    // Same form as the ids devices make: microseconds since the epoch, as text.
    for (Micros candidate = now;; ++candidate) {
        std::string id = std::to_string(candidate);
        if (!entries.find(id) && !tx.findRow(userId, RowKind::Entry, id))
            return id;
    }
}

// Reads a JSON text as events, without building it, and tells whether it is a non-empty array of
// objects that each have an "insert" member. Its memory does not grow with the nesting depth.
class DeltaShape {
public:
    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(Json::number_integer_t) { return value(); }
    bool number_unsigned(Json::number_unsigned_t) { return value(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return value(); }
    bool string(Json::string_t&) { return value(); }
    bool binary(Json::binary_t&) { return value(); }
    bool start_object(std::size_t) {
        if (depth_ == 1) {
            ++operations_;
            hasInsert_ = false;
        } else if (depth_ == 0) {
            return false; // a document is an array
        }
        ++depth_;
        return true;
    }
    bool key(Json::string_t& name) {
        if (depth_ == 2 && name == "insert")
            hasInsert_ = true;
        return true;
    }
    bool end_object() {
        --depth_;
        return depth_ != 1 || hasInsert_;
    }
    bool start_array(std::size_t) {
        if (depth_ == 1)
            return false; // an operation is an object
        ++depth_;
        return true;
    }
    bool end_array() {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }
    bool isDocument() const { return operations_ > 0; }

private:
    bool value() const { return depth_ > 1; }

    std::int64_t depth_ = 0;
    std::int64_t operations_ = 0;
    bool hasInsert_ = false;
};

bool isDeltaDocument(const std::string& content) {
    DeltaShape shape;
    return Json::sax_parse(content, &shape, Json::input_format_t::json, true) &&
           shape.isDocument();
}

// A writer is a device, whichever login session it uses. Only a device that names itself with no
// DeviceId at all is told apart by its session.
std::int64_t writerSessionOf(const SessionRecord& session, const std::string& deviceId) {
    return deviceId.empty() ? session.id : 0;
}

} // namespace

std::string withConflictNote(const std::string& content, const std::string& note) {
    const auto start = content.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && content[start] == '[' && isDeltaDocument(content)) {
        // The document is left as sent and the note goes in as text: rewriting it as a tree would
        // take stack in proportion to its nesting, which an upload chooses.
        const Json noteInsert = {{"insert", note + "\n"}};
        std::string noted(1, '[');
        noted += noteInsert.dump(-1, ' ', false, Json::error_handler_t::replace);
        noted += ',';
        noted.append(content, start + 1);
        return noted;
    }
    std::string noted = note;
    noted += '\n';
    noted += content;
    return noted;
}

SyncService::SyncService(Storage& storage, Accounts& accounts, Clock clock)
    : storage_(storage)
    , accounts_(accounts)
    , clock_(std::move(clock)) {}

std::string SyncService::sync(std::string_view payloadText,
                              std::optional<std::string_view> bearerToken, SyncFacts& facts) {
    SyncPayload payload = SyncPayload::read(payloadText);
    const std::int64_t userId = payload.userId();
    facts.userId = userId;
    const std::string lastSyncText = payload.lastSyncTime();
    const std::string deviceId = payload.deviceId();
    const auto lastSync = parseUtcTime(lastSyncText);
    if (!lastSync)
        throw BadRequest("\"LastSyncTime\" must be a time like 2025-03-01T10:20:30");
    if (deviceId.size() > maxDeviceIdBytes || deviceId.find('\0') != std::string::npos)
        throw BadRequest("\"DeviceId\" must be at most 200 bytes without NUL characters");
    const SessionRecord session = accounts_.authorise(bearerToken, userId);

    std::array<std::vector<UploadedRow>*, 4> uploads{};
    for (RowKind kind : allRowKinds)
        uploads[static_cast<int>(kind)] = &payload.rows(kind);
    const auto& reminders = *uploads[static_cast<int>(RowKind::Reminder)];
    facts.oddReminders = static_cast<std::size_t>(std::count_if(
        reminders.begin(), reminders.end(), [](const UploadedRow& row) { return row.outOfRange; }));

    // A device with an empty journal asks from the very beginning (the year 1900); it then needs
    // everything, its own earlier uploads included.
    const bool fromBeginning = *lastSync < 0;
    const std::int64_t user = userId;
    // Stored rows are already the JSON text of their objects, so the reply is assembled from them
    // as text rather than parsed and written out again.
    std::string reply;

    storage_.atomically([&](StorageTransaction& tx) {
        // A store may run this again after a failed attempt: the reply is that of the last run.
        reply = R"({"status":")" + std::string(statusSuccess) + '"';
        const Micros now = tx.nextStampFor(user, clock_());
        const std::int64_t writerSession = writerSessionOf(session, deviceId);
        const auto state = tx.writerState(user, writerSession, deviceId);
        // A writer met before is judged by what the server offered it, which needs no clock of
        // the device. A writer met for the first time is taken at its word, but never beyond the
        // server's own clock, and with a margin behind it in case its clock runs ahead: an upload
        // that meets a change inside the margin becomes a conflict copy rather than overwriting it.
        const Micros firstContact = std::min(*lastSync, now) - resendMargin;
        Micros seen = firstContact;
        Micros since = firstContact;
        Micros offered = now;
        if (state) {
            const bool acknowledged = lastSyncText != state->offeredAfter;
            seen = acknowledged ? std::max(state->seen, state->offered) : state->seen;
            // Requests sent before the last reply arrived: any of their replies may be the one
            // that goes missing, so the earliest of them is what the device may rely on.
            if (!acknowledged)
                offered = state->offered;
            if (!fromBeginning)
                since = seen;
        }
        const auto isThisWriter = [&](std::string_view markDevice, std::int64_t markSession) {
            return markDevice == deviceId && (!deviceId.empty() || markSession == session.id);
        };

        for (RowKind kind : allRowKinds) {
            // Read, never moved from: a store may run this work again after a failed attempt.
            const std::vector<UploadedRow>& rows = *uploads[static_cast<int>(kind)];
            std::unordered_set<std::string_view> uploadedIds;
            uploadedIds.reserve(rows.size());
            std::vector<std::string_view> conflictPairs;
            RowBatch batch(tx.findRows(user, kind, idsOf(rows)), rows.size());
            for (const UploadedRow& row : rows) {
                uploadedIds.insert(row.id);
                const std::optional<RowWrite> existing = batch.find(row.id);
                if (existing && existing->body == row.body)
                    continue;
                if (kind == RowKind::Entry && existing &&
                    !isThisWriter(existing->deviceId, existing->sessionId) &&
                    existing->stamp > seen) {
                    // Another writer changed this entry after this device last heard from us:
                    // keep theirs, store this upload beside it, and send both back.
                    Json copy = Json::parse(row.body);
                    const std::string_view copyId =
                        batch.keep(freshEntryId(tx, batch, user, now));
                    copy["AppUUID"] = copyId;
                    copy["EntryContent"] = withConflictNote(
                        copy["EntryContent"].get<std::string>(),
                        "\u26A0 Conflicting edit from " +
                            (deviceId.empty() ? "a device" : deviceId) + " at " +
                            formatUtcMinute(now) +
                            " UTC; the other version stays in the original entry.");
                    uploadedIds.insert(copyId);
                    conflictPairs.push_back(existing->body);
                    const std::string_view copyBody =
                        batch.keep(copy.dump(-1, ' ', false, Json::error_handler_t::replace));
                    conflictPairs.push_back(copyBody);
                    batch.put(RowWrite{copyId, copyBody, now, 0, ""});
                    continue;
                }
                if (kind == RowKind::Entry && existing)
                    tx.addEntryRevision(user, copyOf(*existing), now);
                batch.put(RowWrite{row.id, row.body, now, session.id, deviceId});
            }

            // What changed for this device elsewhere, read before this sync's own writes land:
            // every row they touch is one the reply leaves out anyway.
            reply += ",\"" + std::string(rowWire(kind).replyList) + "\":[";
            bool first = true;
            const auto append = [&](std::string_view body) {
                if (!first)
                    reply += ',';
                reply += body;
                first = false;
            };
            for (const StoredRow& stored : tx.rowsChangedAfter(user, kind, since)) {
                if (uploadedIds.contains(stored.id))
                    continue;
                // A device already holds what it uploaded itself.
                if (isThisWriter(stored.mark.deviceId, stored.mark.sessionId) && !fromBeginning)
                    continue;
                append(stored.body);
            }
            for (const std::string_view body : conflictPairs)
                append(body);
            reply += ']';
            tx.putRows(user, kind, batch.writes());
        }
        reply += '}';
        tx.putWriterState(user, writerSession, deviceId, WriterState{seen, offered, lastSyncText});
    });
    return reply;
}

} // namespace jotvale::server
