#include "sync_service.h"

#include "sync_rows.h"

#include <algorithm>
#include <array>
#include <set>

namespace jotvale::server {
namespace {

constexpr std::size_t maxDeviceIdBytes = 200;

std::vector<Json> uploadedRows(const Json& payload, RowKind kind) {
    const RowWire& wire = rowWire(kind);
    std::vector<Json> rows;
    const auto found = payload.find(wire.uploadList);
    if (found == payload.end() || found->is_null())
        return rows;
    if (!found->is_array())
        throw BadRequest(std::string("\"") + wire.uploadList + "\" must be an array");
    rows.reserve(found->size());
    for (std::size_t i = 0; i < found->size(); ++i)
        rows.push_back(normaliseRow(kind, (*found)[i], i));
    return rows;
}

std::string freshEntryId(StorageTransaction& tx, std::int64_t userId, Micros now) {
    // Same form as the ids devices make: microseconds since the epoch, as text.
    for (Micros candidate = now;; ++candidate) {
        std::string id = std::to_string(candidate);
        if (!tx.findRow(userId, RowKind::Entry, id))
            return id;
    }
}

} // namespace

std::string withConflictNote(const std::string& content, const std::string& note) {
    const auto start = content.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && content[start] == '[') {
        Json delta = Json::parse(content, nullptr, false);
        if (!delta.is_discarded() && delta.is_array() && !delta.empty() &&
            std::all_of(delta.begin(), delta.end(),
                        [](const Json& op) { return op.is_object() && op.contains("insert"); })) {
            Json first;
            first["insert"] = note + "\n";
            delta.insert(delta.begin(), first);
            return delta.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
    }
    return note + "\n" + content;
}

SyncService::SyncService(Storage& storage, Accounts& accounts, Clock clock)
    : storage_(storage)
    , accounts_(accounts)
    , clock_(std::move(clock)) {}

std::string SyncService::sync(const Json& payload, std::optional<std::string_view> bearerToken,
                              std::int64_t& userId) {
    userId = integerMember(payload, "UserID");
    const std::string lastSyncText = stringMember(payload, "LastSyncTime");
    const std::string deviceId = stringMember(payload, "DeviceId");
    const auto lastSync = parseUtcTime(lastSyncText);
    if (!lastSync)
        throw BadRequest("\"LastSyncTime\" must be a time like 2025-03-01T10:20:30");
    if (deviceId.size() > maxDeviceIdBytes)
        throw BadRequest("\"DeviceId\" is too long");
    const SessionRecord session = accounts_.authorise(bearerToken, userId);

    std::array<std::vector<Json>, 4> uploads;
    for (RowKind kind : allRowKinds)
        uploads[static_cast<int>(kind)] = uploadedRows(payload, kind);

    // A device with an empty journal asks from the very beginning (the year 1900); it then needs
    // everything, its own earlier uploads included.
    const bool fromBeginning = *lastSync < 0;
    const std::int64_t user = userId;
    // Stored rows are already the JSON text of their objects, so the reply is assembled from them
    // as text rather than parsed and written out again.
    std::string reply = R"({"status":")" + std::string(statusSuccess) + '"';

    storage_.atomically([&](StorageTransaction& tx) {
        const Micros now = tx.nextStamp(clock_());
        const auto state = tx.writerState(user, session.id, deviceId);
        // A writer met before is judged by what the server offered it, which needs no clock of
        // the device. Only a writer met for the first time is taken at its word, with a margin.
        Micros seen = *lastSync;
        Micros since = *lastSync - resendMargin;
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
        const auto isThisWriter = [&](const ChangeMark& mark) {
            return mark.sessionId == session.id && mark.deviceId == deviceId;
        };

        std::array<std::set<std::string>, 4> uploadedIds;
        std::vector<std::string> conflictPairs;
        for (RowKind kind : allRowKinds) {
            const RowWire& wire = rowWire(kind);
            for (const Json& row : uploads[static_cast<int>(kind)]) {
                const std::string id = row[wire.idMember].get<std::string>();
                std::string body = row.dump(-1, ' ', false, Json::error_handler_t::replace);
                uploadedIds[static_cast<int>(kind)].insert(id);
                const auto existing = tx.findRow(user, kind, id);
                if (existing && existing->body == body)
                    continue;
                if (kind == RowKind::Entry && existing && !isThisWriter(existing->mark) &&
                    existing->mark.stamp > seen) {
                    // Another writer changed this entry after this device last heard from us:
                    // keep theirs, store this upload beside it, and send both back.
                    Json copy = row;
                    copy["AppUUID"] = freshEntryId(tx, user, now);
                    copy["EntryContent"] = withConflictNote(
                        row["EntryContent"].get<std::string>(),
                        "\u26A0 Conflicting edit from " +
                            (deviceId.empty() ? "a device" : deviceId) + " at " +
                            formatUtcMinute(now) +
                            " UTC; the other version stays in the original entry.");
                    uploadedIds[static_cast<int>(kind)].insert(copy["AppUUID"].get<std::string>());
                    tx.putRow(user, kind,
                              StoredRow{copy["AppUUID"].get<std::string>(),
                                        copy.dump(-1, ' ', false, Json::error_handler_t::replace),
                                        ChangeMark{now, 0, ""}});
                    conflictPairs.push_back(existing->body);
                    conflictPairs.push_back(
                        copy.dump(-1, ' ', false, Json::error_handler_t::replace));
                    continue;
                }
                if (kind == RowKind::Entry && existing)
                    tx.addEntryRevision(user, *existing, now);
                tx.putRow(user, kind,
                          StoredRow{id, std::move(body), ChangeMark{now, session.id, deviceId}});
            }
        }

        for (RowKind kind : allRowKinds) {
            reply += ",\"" + std::string(rowWire(kind).replyList) + "\":[";
            bool first = true;
            const auto append = [&](const std::string& body) {
                if (!first)
                    reply += ',';
                reply += body;
                first = false;
            };
            const auto& skip = uploadedIds[static_cast<int>(kind)];
            for (const StoredRow& row : tx.rowsChangedAfter(user, kind, since)) {
                if (skip.contains(row.id))
                    continue;
                // A device already holds what it uploaded itself.
                if (isThisWriter(row.mark) && !fromBeginning)
                    continue;
                append(row.body);
            }
            if (kind == RowKind::Entry)
                for (const std::string& body : conflictPairs)
                    append(body);
            reply += ']';
        }
        reply += '}';
        tx.putWriterState(user, session.id, deviceId, WriterState{seen, offered, lastSyncText});
    });
    return reply;
}

} // namespace jotvale::server
