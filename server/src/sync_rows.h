#pragma once

#include "storage.h"
#include "wire.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jotvale::server {

// The upload list and reply list that carry one kind of row, e.g. "ClientChanges" and
// "serverChanges" for entries.
struct RowWire {
    RowKind kind;
    const char* uploadList;
    const char* replyList;
    const char* idMember;
};

const RowWire& rowWire(RowKind kind);

inline constexpr std::size_t maxRowIdBytes = 200;

// One uploaded row, checked: its id and its text with exactly the members of its kind, in their
// wire order, defaults filled in for missing ones. A row that failed the check carries its fault
// instead.
struct UploadedRow {
    std::string id;
    std::string body;
    std::optional<std::string> fault; // the BadRequest message
    // A reminder whose hour, minute or target date cannot be on a clock or calendar. Such a row is
    // still stored as sent (refusing it would block the device's sync for good; the program
    // refuses to arm it), only counted in the request log.
    bool outOfRange = false;
};

// Takes the members of one row of one kind as the JSON reader meets them, then checks the row
// and writes it out once. A member of the wrong type, or a missing or empty id, is a fault naming
// the list, the index and the member; members the kind does not have are left out.
class UploadedRowReader {
public:
    explicit UploadedRowReader(RowKind kind);

    void start(); // a new row: every member absent
    // The member called `name` of this kind, or -1.
    int memberIndex(std::string_view name) const;
    // A null counts as absent, as does a member never set.
    void setNull(int member);
    void setText(int member, const std::string& text);
    void setInteger(int member, std::int64_t value);
    void setUnsigned(int member, std::uint64_t value);
    void setOther(int member); // a value of no member's type: boolean, fraction, array, object
    UploadedRow finish(std::size_t index);
    // What stands in the list where an object should: a fault at `index`.
    UploadedRow notAnObject(std::size_t index) const;

private:
    struct Value {
        enum class Type { Absent, Text, Integer, Unsigned, Other } type = Type::Absent;
        std::string text;
        std::int64_t integer = 0;
        std::uint64_t unsignedValue = 0;
    };
    std::string where(std::size_t index) const;
    bool outOfRange(std::string_view member, std::int64_t low, std::int64_t high) const;

    RowKind kind_;
    std::vector<Value> values_;
    std::string body_;
};

} // namespace jotvale::server
