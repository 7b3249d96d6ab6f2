#pragma once

#include "sync_rows.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jotvale::server {

// A sync payload read in one pass over its text, without building a document: the members the
// sync uses, and each uploaded row already checked and written out as it will be stored. Faults are
// kept and raised when the member is asked for, so the service asks in its own order and a request
// with several faults is always refused for the same one.
class SyncPayload {
public:
    // A text that is not JSON, nested too deeply or not an object is a BadRequest at once.
    static SyncPayload read(std::string_view text);

    std::int64_t userId() const;
    const std::string& lastSyncTime() const;
    const std::string& deviceId() const;
    // The rows uploaded of one kind, in their order; the first fault among them is a BadRequest.
    std::vector<UploadedRow>& rows(RowKind kind);

    // What the reader fills in.
    struct Text {
        bool isString = false;
        std::string value;
    };
    struct Integer {
        enum class Type { Missing, Integer, Unsigned } type = Type::Missing;
        std::int64_t value = 0;
        std::uint64_t unsignedValue = 0;
    };
    struct List {
        bool isArray = true; // absent and null lists are empty arrays
        std::vector<UploadedRow> rows;
    };
    Integer userId_;
    Text lastSyncTime_;
    Text deviceId_;
    std::array<List, 4> lists_;
};

} // namespace jotvale::server
