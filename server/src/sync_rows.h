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

} // namespace jotvale::server
