#include "sync_rows.h"

#include <span>

namespace jotvale::server {
namespace {

enum class Type { Text, Integer, IntegerOrNull };

struct Member {
    const char* name;
    Type type;
    const char* textDefault = "";
    std::int64_t integerDefault = 0;
};

constexpr const char* noTime = "1900-01-01T00:00:00";
constexpr const char* noFlags = "000000000000000";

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

Json normaliseRow(RowKind kind, const Json& row, std::size_t index) {
    const RowWire& wire = rowWire(kind);
    const std::string where = std::string(wire.uploadList) + "[" + std::to_string(index) + "]";
    if (!row.is_object())
        throw BadRequest(where + " must be an object");
    Json out = Json::object();
    for (const Member& member : membersOf(kind)) {
        const auto found = row.find(member.name);
        const bool absent = found == row.end() || found->is_null();
        const auto wrongType = [&] {
            return BadRequest(where + "." + member.name + " has the wrong type");
        };
        switch (member.type) {
        case Type::Text:
            if (absent)
                out[member.name] = member.textDefault;
            else if (found->is_string())
                out[member.name] = *found;
            else
                throw wrongType();
            break;
        case Type::Integer:
        case Type::IntegerOrNull:
            if (absent && member.type == Type::IntegerOrNull)
                out[member.name] = nullptr;
            else if (absent)
                out[member.name] = member.integerDefault;
            else if (found->is_number_integer())
                out[member.name] = *found;
            else
                throw wrongType();
            break;
        }
    }
    const auto& id = out[wire.idMember].get_ref<const std::string&>();
    if (id.empty())
        throw BadRequest(where + "." + wire.idMember + " must not be empty");
    if (id.size() > maxRowIdBytes || id.find('\0') != std::string::npos)
        throw BadRequest(where + "." + wire.idMember + " must be at most " +
                         std::to_string(maxRowIdBytes) + " bytes without NUL characters");
    return out;
}

bool hasOutOfRangeField(const Json& reminder) {
    const auto outside = [&](const char* name, std::int64_t low, std::int64_t high) {
        const auto found = reminder.find(name);
        if (found == reminder.end() || !found->is_number_integer())
            return false;
        if (found->is_number_unsigned())
            return found->get<std::uint64_t>() > static_cast<std::uint64_t>(high);
        const auto value = found->get<std::int64_t>();
        return value < low || value > high;
    };
    return outside("Hour", 0, 23) || outside("Minute", 0, 59) || outside("TargetMonth", 1, 12) ||
           outside("TargetDay", 1, 31) || outside("TargetYear", 1, 9999);
}

} // namespace jotvale::server
