/*
 * Checks uploaded rows and rewrites them as JSON text in one fixed form. A table per kind lists
 * its members in order with their types and defaults; a reader stores each known member's value at
 * its index there, and finish() walks the table to write the body or set a fault. Calls go
 * start(), then memberIndex() and a setter per member, then finish(). The sync compares stored and
 * uploaded bodies as text, so the tables decide what counts as a change.
 */
#include "sync_rows.h"

#include <span>

namespace jotvale::server {
namespace {

enum class Type { Text, Integer, IntegerOrNull };

struct Member {
    const char* name;
    Type type;
    // The defaults stand in for an absent or null member; IntegerOrNull uses neither and writes
    // null.
    const char* textDefault = "";
    std::int64_t integerDefault = 0;
};

constexpr const char* noTime = "1900-01-01T00:00:00";
constexpr const char* noFlags = "000000000000000";

// The id member must stay first, here and in the other tables, since finish() takes row.id from
// index 0. Reordering or adding members or changing a default alters the body, so an unchanged row
// sent again may no longer equal its stored text and is then handled as an edit.
constexpr Member entryMembers[] = {
    {"AppUUID", Type::Text},
    {"EntryContent", Type::Text},
    {"EntryDate", Type::Text, noTime},
    {"IsHidden", Type::Integer},
    {"UpdatedAt", Type::Text, noTime},
    {"EntryType", Type::Integer},
    {"RecurrenceRule", Type::Text, "NONE"},
    {"WeekendBehavior", Type::Integer},
    {"AssignedTo", Type::Text},
    {"ParentEntryId", Type::Text},
    {"IsDeleted", Type::Integer},
    {"SyncFlags", Type::Text, noFlags},
};

constexpr Member reminderMembers[] = {
    {"ReminderID", Type::Text},
    {"Title", Type::Text},
    {"Body", Type::Text},
    {"Hour", Type::Integer},
    {"Minute", Type::Integer},
    {"RecurrenceRule", Type::Text, "NONE"},
    {"TargetYear", Type::IntegerOrNull},
    {"TargetMonth", Type::IntegerOrNull},
    {"TargetDay", Type::IntegerOrNull},
    {"Weekdays", Type::Text},
    {"ShiftToFriday", Type::Integer},
    {"ShowOnCalendar", Type::Integer, "", 1},
    {"UpdatedAt", Type::Text, noTime},
    {"IsDeleted", Type::Integer},
    {"SyncFlags", Type::Text, noFlags},
    {"IsActive", Type::Integer, "", 1},
};

constexpr Member urlMembers[] = {
    {"UrlID", Type::Text},        {"Title", Type::Text},
    {"Url", Type::Text},          {"UpdatedAt", Type::Text, noTime},
    {"IsDeleted", Type::Integer},
};

constexpr Member notebookMembers[] = {
    {"NotebookID", Type::Text},   {"Name", Type::Text},         {"QueryPayload", Type::Text},
    {"Icon", Type::Text},         {"SortOrder", Type::Integer}, {"UpdatedAt", Type::Text, noTime},
    {"IsDeleted", Type::Integer},
};

std::span<const Member> membersOf(RowKind kind) {
    switch (kind) {
    case RowKind::Entry:
        return entryMembers;
    case RowKind::Reminder:
        return reminderMembers;
    case RowKind::Url:
        return urlMembers;
    case RowKind::Notebook:
        return notebookMembers;
    }
    return entryMembers;
}

// Indexed by the RowKind value, so the order must follow the enum. The last name must match the
// first member of that kind's table, or faults about the id would name the wrong member.
constexpr RowWire wires[] = {
    {RowKind::Entry, "ClientChanges", "serverChanges", "AppUUID"},
    {RowKind::Reminder, "ClientReminders", "serverReminders", "ReminderID"},
    {RowKind::Url, "ClientUrls", "serverUrls", "UrlID"},
    {RowKind::Notebook, "ClientNotebooks", "serverNotebooks", "NotebookID"},
};

} // namespace

const RowWire& rowWire(RowKind kind) {
    return wires[static_cast<int>(kind)];
}

UploadedRowReader::UploadedRowReader(RowKind kind)
    : kind_(kind)
    , values_(membersOf(kind).size()) {}

// Resetting the types is enough, because text and numbers are read only when the type says so; the
// strings keep their capacity for the next row.
void UploadedRowReader::start() {
    for (Value& value : values_)
        value.type = Value::Type::Absent;
}

// Matching is exact and case-sensitive: for a Url row "Title" gives 1 and "title" gives -1.
// Callers must drop -1, as the setters index values_ unchecked.
int UploadedRowReader::memberIndex(std::string_view name) const {
    const auto members = membersOf(kind_);
    for (std::size_t i = 0; i < members.size(); ++i)
        if (name == members[i].name)
            return static_cast<int>(i);
    return -1;
}

void UploadedRowReader::setNull(int member) {
    values_[static_cast<std::size_t>(member)].type = Value::Type::Absent;
}

void UploadedRowReader::setText(int member, const std::string& text) {
    Value& value = values_[static_cast<std::size_t>(member)];
    value.type = Value::Type::Text;
    // Copied into memory this reader keeps from row to row, so neither it nor the JSON reader's
    // own buffer is allocated anew for every member.
    value.text = text;
}

void UploadedRowReader::setInteger(int member, std::int64_t integer) {
    Value& value = values_[static_cast<std::size_t>(member)];
    value.type = Value::Type::Integer;
    value.integer = integer;
}

void UploadedRowReader::setUnsigned(int member, std::uint64_t integer) {
    Value& value = values_[static_cast<std::size_t>(member)];
    value.type = Value::Type::Unsigned;
    value.unsignedValue = integer;
}

void UploadedRowReader::setOther(int member) {
    values_[static_cast<std::size_t>(member)].type = Value::Type::Other;
}

std::string UploadedRowReader::where(std::size_t index) const {
    return std::string(rowWire(kind_).uploadList) + "[" + std::to_string(index) + "]";
}

UploadedRow UploadedRowReader::notAnObject(std::size_t index) const {
    UploadedRow row;
    row.fault = where(index) + " must be an object";
    return row;
}

// Walks the table rather than the upload, so members come out in the same order however the device
// sent them. For kind Url, {"Url":"x","UrlID":"7"} becomes
// {"UrlID":"7","Title":"","Url":"x","UpdatedAt":"1900-01-01T00:00:00","IsDeleted":0}.
UploadedRow UploadedRowReader::finish(std::size_t index) {
    const auto members = membersOf(kind_);
    UploadedRow row;
    // Written out in a buffer kept from row to row, then copied to a string of its exact size.
    std::string& body = body_;
    body.assign(1, '{');
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& member = members[i];
        Value& value = values_[i];
        if (i > 0)
            body += ',';
        appendJsonString(body, member.name);
        body += ':';
        const bool absent = value.type == Value::Type::Absent;
        const bool integer = value.type == Value::Type::Integer || value.type == Value::Type::Unsigned;
        // A missing or null id takes this branch too: the body gets an empty text while row.id
        // stays empty, and the check after the loop refuses it.
        if (member.type == Type::Text && absent) {
            appendJsonString(body, member.textDefault);
        } else if (member.type == Type::Text && value.type == Value::Type::Text) {
            appendJsonString(body, value.text);
            if (i == 0)
                row.id = value.text;
        } else if (member.type == Type::IntegerOrNull && absent) {
            body += "null";
        } else if (member.type != Type::Text && absent) {
            body += std::to_string(member.integerDefault);
        } else if (member.type != Type::Text && integer) {
            body += value.type == Value::Type::Integer ? std::to_string(value.integer)
                                                       : std::to_string(value.unsignedValue);
        } else {
            // Ends at the first mismatch in table order and leaves row.body empty. The text "5"
            // for an integer member lands here, as does a number for a text member.
            row.fault = where(index) + "." + member.name + " has the wrong type";
            return row;
        }
    }
    body += '}';
    row.body = body;
    const char* idMember = rowWire(kind_).idMember;
    // The limit counts bytes, not characters. The range test comes last in this chain, so a row
    // refused for its id is never marked outOfRange.
    if (row.id.empty())
        row.fault = where(index) + "." + idMember + " must not be empty";
    else if (row.id.size() > maxRowIdBytes || row.id.find('\0') != std::string::npos)
        row.fault = where(index) + "." + idMember + " must be at most " +
                    std::to_string(maxRowIdBytes) + " bytes without NUL characters";
    else if (kind_ == RowKind::Reminder)
        row.outOfRange = outOfRange("Hour", 0, 23) || outOfRange("Minute", 0, 59) ||
                         outOfRange("TargetMonth", 1, 12) || outOfRange("TargetDay", 1, 31) ||
                         outOfRange("TargetYear", 1, 9999);
    return row;
}

// The name must be in this kind's table, or memberIndex() gives -1 and the lookup goes out of
// bounds; low must not be negative, because it is cast to unsigned. Hour 24 arrives unsigned and
// is above 23, hour -1 arrives signed and is below 0, so both count. Each field is judged alone,
// so 31 February passes.
bool UploadedRowReader::outOfRange(std::string_view member, std::int64_t low,
                                   std::int64_t high) const {
    // Absent members take their defaults, which are in range or null.
    const Value& value = values_[static_cast<std::size_t>(memberIndex(member))];
    // JSON readers give every number without a sign as unsigned, so a zero month arrives here.
    if (value.type == Value::Type::Unsigned)
        return value.unsignedValue < static_cast<std::uint64_t>(low) ||
               value.unsignedValue > static_cast<std::uint64_t>(high);
    return value.type == Value::Type::Integer && (value.integer < low || value.integer > high);
}

} // namespace jotvale::server
