#pragma once

#include "sync/sync_wire.h"

#include <QString>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace syncwire {

// A sync reply, read in one pass over its result text straight into the rows that are stored:
// no document of the whole result is built.
class SyncReply {
public:
    // Reads a reply text: an object whose "d" string is the JSON text of the sync result, itself
    // an object. Throws wirejson::ReplyShapeError or a JSON parse error when the text is not of
    // that shape.
    static SyncReply read(const QString& replyText);

    // The result's "status" is the text "SUCCESS".
    bool accepted() const;
    // The text form of the result's "message"; "null" when it is missing or null.
    QString message() const;

    // The four server lists; a missing or null list is empty. A list that is not a list, or an
    // element that is not an object, throws wirejson::ReplyShapeError: then nothing of the reply
    // may be applied.
    ServerChanges takeChanges();

private:
    friend class SyncResultReader;

    nlohmann::json m_status;
    nlohmann::json m_message;
    ServerChanges m_changes;
    // The first shape fault of each list, in the order the lists are applied.
    std::array<std::optional<std::string>, 4> m_listFaults;
};

} // namespace syncwire
