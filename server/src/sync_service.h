#pragma once

#include "accounts.h"
#include "storage.h"
#include "wire.h"

#include <optional>
#include <string_view>

namespace jotvale::server {

// One sync exchange: store what the device uploaded, answer with what changed for it elsewhere.
//
// Every stored row carries the server's change stamp and its writer (the device). The
// server remembers, per writer, up to which stamp the writer has certainly received the changes:
// a reply counts as received once the device comes back with a different "LastSyncTime", because
// the device moves that time forward only after a completed exchange. This makes conflict
// detection independent of the devices' clocks and safe against lost replies.
// What the request log tells of one sync.
struct SyncFacts {
    std::optional<std::int64_t> userId;
    std::size_t oddReminders = 0; // uploaded reminders with an out-of-range field
};

class SyncService {
public:
    // On first contact with a writer, rows changed within this span before its "LastSyncTime" are
    // sent again, in case its clock runs ahead of the server's.
    static constexpr Micros resendMargin = 5LL * 60 * 1'000'000;

    SyncService(Storage& storage, Accounts& accounts, Clock clock);

    // Answers the sync payload (JSON text) with the reply as JSON text. The facts are filled in
    // as they are learnt, for the request log.
    std::string sync(std::string_view payloadText, std::optional<std::string_view> bearerToken,
                     SyncFacts& facts);

private:
    Storage& storage_;
    Accounts& accounts_;
    Clock clock_;
};

// The content of a conflict copy: the uploaded content behind a one-line note. Delta documents get
// the note as a first insert, so they stay documents.
std::string withConflictNote(const std::string& content, const std::string& note);

} // namespace jotvale::server
