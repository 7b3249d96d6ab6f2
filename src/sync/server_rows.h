#pragma once

#include "sync/sync_wire.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

// The server's rows of one list, turned into the texts that are stored as they are read.
namespace syncwire {

// The members of one server row as read: one place for each name a field is looked up under. A
// place holding JSON null counts as absent, just like a member that never came.
using RowMembers = std::vector<nlohmann::json>;

// The rows of one server list. Each field is looked up under its names in order; the first one
// that is present wins.
class ServerRowList {
public:
    virtual ~ServerRowList() = default;

    // The place of the member named `name`; -1 for a member that no field reads.
    virtual int placeOf(std::string_view name) const = 0;
    // How many places one row needs.
    virtual std::size_t placeCount() const = 0;
    // Converts one row and appends it.
    virtual void add(const RowMembers& members) = 0;
    // Drops every row appended so far.
    virtual void clear() = 0;
};

// The lists of `changes`, in the order the reply's lists are applied: entries, reminders, quick
// links, notebooks.
std::unique_ptr<ServerRowList> entryRows(QList<ServerEntry>& rows);
std::unique_ptr<ServerRowList> reminderRows(QList<ServerReminder>& rows);
std::unique_ptr<ServerRowList> urlRows(QList<ServerUrl>& rows);
std::unique_ptr<ServerRowList> notebookRows(QList<ServerNotebook>& rows);

} // namespace syncwire
