#pragma once

#include "storage.h"
#include "wire.h"

#include <string>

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
inline constexpr RowKind allRowKinds[] = {RowKind::Entry, RowKind::Reminder, RowKind::Url,
                                          RowKind::Notebook};

// Checks one uploaded row and gives it back with exactly the members of its kind, in their wire
// order, defaults filled in for missing ones. A member of the wrong type, or a missing or empty
// id, is a BadRequest naming the list, the index and the member.
Json normaliseRow(RowKind kind, const Json& row, std::size_t index);
inline constexpr std::size_t maxRowIdBytes = 200;

// A reminder whose hour, minute or target date cannot be on a clock or calendar. Such a row is
// still stored as sent (refusing it would block the device's sync for good; the program refuses
// to arm it), only counted in the request log.
bool hasOutOfRangeField(const Json& reminder);

} // namespace jotvale::server
