#include "sync/sync_reply.h"

#include "sync/server_rows.h"
#include "sync/wire_json.h"

#include <memory>
#include <vector>

using nlohmann::json;

namespace syncwire {

// Walks the result text event by event. Only the members the sync uses are kept: "status" and
// "message" as values, and each row of the four server lists as the members its fields read,
// converted to a row as soon as the row's object closes. Whatever else the result holds is
// stepped over without being built. A member given twice counts with its last value, as in a
// parsed document.
class SyncResultReader {
public:
    explicit SyncResultReader(SyncReply& reply)
        : m_reply(reply) {
        m_lists[0] = entryRows(reply.m_changes.entries);
        m_lists[1] = reminderRows(reply.m_changes.reminders);
        m_lists[2] = urlRows(reply.m_changes.urls);
        m_lists[3] = notebookRows(reply.m_changes.notebooks);
    }

    bool resultWasAnObject() const { return !m_resultNotObject; }

    // The SAX interface of nlohmann::json.
    bool null() { return scalar(json()); }
    bool boolean(bool value) { return scalar(json(value)); }
    bool number_integer(json::number_integer_t value) { return scalar(json(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return scalar(json(value)); }
    bool number_float(json::number_float_t value, const std::string&) {
        return scalar(json(value));
    }
    bool string(std::string& value) {
        // Only a text that is kept is copied (a placeholder stands in for the others). Copied,
        // not moved: the parser goes on reusing its buffer for the next token.
        return scalar(keepsNextValue() ? json(value) : json(json::value_t::discarded));
    }
    bool binary(json::binary_t&) { return true; } // JSON text carries no binary values
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& name);
    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    // Where the walk is, outside values that are skipped or built.
    enum class Place { BeforeResult, InResult, InList, InRow, AfterResult };
    // What the value after a key of the result object is.
    enum class Member { Ignored, Status, Message, List };

    static constexpr const char* kListNames[] = {"serverChanges", "serverReminders", "serverUrls",
                                                 "serverNotebooks"};

    bool keepsNextValue() const;
    bool scalar(json value);
    bool open(bool isObject);
    bool close();

    void skipStructure() { m_skipDepth = 1; }
    void buildInto(json& target, bool isObject);
    json& addToBuilt(json value);
    void fault(std::string text);

    SyncReply& m_reply;
    std::array<std::unique_ptr<ServerRowList>, 4> m_lists;

    Place m_place = Place::BeforeResult;
    bool m_resultNotObject = false;
    Member m_member = Member::Ignored;
    std::size_t m_list = 0;    // the list being read
    std::size_t m_element = 0; // the index of the next element of that list
    int m_rowPlace = -1;       // where the current row member goes; -1 when it is not read
    RowMembers m_row;

    int m_skipDepth = 0;           // > 0 while inside a structure that is stepped over
    std::vector<json*> m_building; // the open structures of a value being built
    json* m_builtMember = nullptr; // the member the next value of a built object goes to
};

bool SyncResultReader::key(std::string& name) {
    if (m_skipDepth > 0)
        return true;
    if (!m_building.empty()) {
        m_builtMember = &(*m_building.back())[name];
        return true;
    }
    if (m_place == Place::InRow) {
        m_rowPlace = m_lists[m_list]->placeOf(name);
        return true;
    }
    // In the result object.
    m_member = Member::Ignored;
    if (name == "status") {
        m_member = Member::Status;
    } else if (name == "message") {
        m_member = Member::Message;
    } else {
        for (std::size_t list = 0; list < m_lists.size(); ++list) {
            if (name == kListNames[list]) {
                // A list given again replaces what was read of it before.
                m_member = Member::List;
                m_list = list;
                m_lists[list]->clear();
                m_reply.m_listFaults[list].reset();
            }
        }
    }
    return true;
}

// Whether the next value is kept: built into a value, or a row member, "status" or "message".
bool SyncResultReader::keepsNextValue() const {
    if (m_skipDepth > 0)
        return false;
    if (!m_building.empty())
        return true;
    if (m_place == Place::InRow)
        return m_rowPlace >= 0;
    return m_place == Place::InResult &&
           (m_member == Member::Status || m_member == Member::Message);
}

bool SyncResultReader::scalar(json value) {
    if (m_skipDepth > 0)
        return true;
    if (!m_building.empty()) {
        addToBuilt(std::move(value));
        return true;
    }
    switch (m_place) {
    case Place::BeforeResult:
        m_resultNotObject = true;
        m_place = Place::AfterResult;
        break;
    case Place::InResult:
        if (m_member == Member::Status)
            m_reply.m_status = std::move(value);
        else if (m_member == Member::Message)
            m_reply.m_message = std::move(value);
        else if (m_member == Member::List && !value.is_null())
            fault(std::string("\"") + kListNames[m_list] + "\" is not a list.");
        break;
    case Place::InList:
        fault("Element " + std::to_string(m_element) + " of \"" + kListNames[m_list] +
              "\" is not an object.");
        ++m_element;
        break;
    case Place::InRow:
        if (m_rowPlace >= 0)
            m_row[static_cast<std::size_t>(m_rowPlace)] = std::move(value);
        break;
    case Place::AfterResult:
        break;
    }
    return true;
}

bool SyncResultReader::open(bool isObject) {
    if (m_skipDepth > 0) {
        ++m_skipDepth;
        return true;
    }
    if (!m_building.empty()) {
        m_building.push_back(&addToBuilt(isObject ? json::object() : json::array()));
        return true;
    }
    switch (m_place) {
    case Place::BeforeResult:
        if (isObject) {
            m_place = Place::InResult;
        } else {
            m_resultNotObject = true;
            m_place = Place::AfterResult;
            skipStructure();
        }
        break;
    case Place::InResult:
        if (m_member == Member::Status) {
            buildInto(m_reply.m_status, isObject);
        } else if (m_member == Member::Message) {
            buildInto(m_reply.m_message, isObject);
        } else if (m_member == Member::List && !isObject) {
            m_place = Place::InList;
            m_element = 0;
        } else {
            if (m_member == Member::List)
                fault(std::string("\"") + kListNames[m_list] + "\" is not a list.");
            skipStructure();
        }
        break;
    case Place::InList:
        if (isObject && !m_reply.m_listFaults[m_list]) {
            m_place = Place::InRow;
            m_row.assign(m_lists[m_list]->placeCount(), json());
            m_rowPlace = -1;
        } else {
            // Nothing of a list with a fault is used; its later rows need not be read.
            if (!isObject)
                fault("Element " + std::to_string(m_element) + " of \"" + kListNames[m_list] +
                      "\" is not an object.");
            skipStructure();
        }
        ++m_element;
        break;
    case Place::InRow:
        if (m_rowPlace >= 0)
            buildInto(m_row[static_cast<std::size_t>(m_rowPlace)], isObject);
        else
            skipStructure();
        break;
    case Place::AfterResult:
        skipStructure();
        break;
    }
    return true;
}

bool SyncResultReader::close() {
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return true;
    }
    if (!m_building.empty()) {
        m_building.pop_back();
        return true;
    }
    switch (m_place) {
    case Place::InRow:
        m_lists[m_list]->add(m_row);
        m_place = Place::InList;
        break;
    case Place::InList:
        m_place = Place::InResult;
        break;
    case Place::InResult:
        m_place = Place::AfterResult;
        break;
    case Place::BeforeResult:
    case Place::AfterResult:
        break;
    }
    return true;
}

void SyncResultReader::buildInto(json& target, bool isObject) {
    target = isObject ? json::object() : json::array();
    m_building.push_back(&target);
}

json& SyncResultReader::addToBuilt(json value) {
    json& container = *m_building.back();
    if (container.is_array()) {
        container.push_back(std::move(value));
        return container.back();
    }
    *m_builtMember = std::move(value);
    return *m_builtMember;
}

// Only the first fault of a list counts, as a reader that stops at it would report.
void SyncResultReader::fault(std::string text) {
    if (!m_reply.m_listFaults[m_list])
        m_reply.m_listFaults[m_list] = std::move(text);
}

SyncReply SyncReply::read(const QString& replyText) {
    const std::string resultText = wirejson::unwrapResultText(replyText);
    SyncReply reply;
    SyncResultReader reader(reply);
    json::sax_parse(resultText, &reader);
    if (!reader.resultWasAnObject())
        throw wirejson::ReplyShapeError(wirejson::kResultNotObject);
    return reply;
}

bool SyncReply::accepted() const {
    return m_status.is_string() && m_status.get_ref<const std::string&>() == "SUCCESS";
}

QString SyncReply::message() const {
    return m_message.is_null() ? QStringLiteral("null") : wirejson::textForm(m_message);
}

ServerChanges SyncReply::takeChanges() {
    for (const std::optional<std::string>& fault : m_listFaults)
        if (fault)
            throw wirejson::ReplyShapeError(*fault);
    return std::move(m_changes);
}

} // namespace syncwire
