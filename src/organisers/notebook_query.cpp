/*
 * Turns a notebook query into JSON text and back. Writing goes from toPayloadText() through
 * toMap(); reading goes from fromPayloadText() through the parser to fromMap(), which has a reader
 * check each key. An absent key reads as no value or an empty list, while a wrong type throws
 * NotebookQueryError, and parse errors are turned into that same exception. Other keys are
 * ignored, so they are lost when a query is read and written again.
 */
#include "organisers/notebook_query.h"

#include <limits>

namespace {

const char* const kSearchText = "searchText";
const char* const kIncludeTags = "includeTags";
const char* const kExcludeTags = "excludeTags";
const char* const kEntryType = "entryType";

// Starts from an explicit array, so an empty list is written as [] and not as null, which readTags
// would refuse.
nlohmann::ordered_json tagArray(const QStringList& tags) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const QString& tag : tags)
        array.push_back(tag.toStdString());
    return array;
}

// Only an absent key gives an empty list. A null is refused, unlike in the readers of the search
// text and the entry type.
QStringList readTags(const nlohmann::json& map, const char* key) {
    QStringList tags;
    const auto found = map.find(key);
    if (found == map.end())
        return tags;
    if (!found->is_array())
        throw NotebookQueryError(std::string("\"") + key + "\" is not a list");
    for (const nlohmann::json& tag : *found) {
        if (!tag.is_string())
            throw NotebookQueryError(std::string("\"") + key + "\" holds a value that is not text");
        tags.append(QString::fromStdString(tag.get<std::string>()));
    }
    return tags;
}

std::optional<QString> readSearchText(const nlohmann::json& map) {
    const auto found = map.find(kSearchText);
    if (found == map.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw NotebookQueryError("\"searchText\" is neither text nor null");
    return QString::fromStdString(found->get<std::string>());
}

std::optional<qint64> readEntryType(const nlohmann::json& map) {
    const auto found = map.find(kEntryType);
    if (found == map.end() || found->is_null())
        return std::nullopt;
    // is_number_integer is false for 1.0, whatever get<int>() would make of it.
    if (!found->is_number_integer())
        throw NotebookQueryError("\"entryType\" is neither an integer nor null");
    // The parser stores integers without a minus sign as unsigned, so 0 and 1 take this branch
    // too. A value such as 9223372036854775808 is cut to 9223372036854775807 instead of wrapping
    // to a negative number; negative integers go to the last return.
    if (found->is_number_unsigned()) {
        // Beyond the signed range it is neither type; it selects every entry, as any other value.
        const auto value = found->get<std::uint64_t>();
        constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<qint64>::max());
        return static_cast<qint64>(std::min(value, largest));
    }
    return found->get<qint64>();
}

} // namespace

nlohmann::ordered_json NotebookQuery::toMap() const {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    // No search text is written as null and an empty one as "", so the two stay distinct when read
    // back.
    map[kSearchText] = searchText ? nlohmann::ordered_json(searchText->toStdString()) : nullptr;
    map[kIncludeTags] = tagArray(includeTags);
    map[kExcludeTags] = tagArray(excludeTags);
    map[kEntryType] = entryType ? nlohmann::ordered_json(*entryType) : nullptr;
    return map;
}

NotebookQuery NotebookQuery::fromMap(const nlohmann::json& map) {
    if (!map.is_object())
        throw NotebookQueryError("the notebook query is not an object");
    NotebookQuery query;
    query.searchText = readSearchText(map);
    query.includeTags = readTags(map, kIncludeTags);
    query.excludeTags = readTags(map, kExcludeTags);
    query.entryType = readEntryType(map);
    return query;
}

QString NotebookQuery::toPayloadText() const {
    // QString::toStdString always gives valid UTF-8, so the encoder has nothing to replace; the
    // handler only keeps it from throwing should that ever change.
    return QString::fromStdString(
        toMap().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

NotebookQuery NotebookQuery::fromPayloadText(const QString& text) {
    const std::string utf8 = text.isEmpty() ? std::string("{}") : text.toStdString();
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(utf8);
    } catch (const nlohmann::json::exception& error) {
        throw NotebookQueryError(std::string("the notebook query is not valid JSON: ") +
                                 error.what());
    }
    return fromMap(parsed);
}

std::optional<EntryType> NotebookQuery::listedEntryType() const {
    // An optional without a value equals no number, so none and a value such as 7 both fall
    // through to the end.
    if (entryType == storedEntryType(EntryType::Journal))
        return EntryType::Journal;
    if (entryType == storedEntryType(EntryType::Task))
        return EntryType::Task;
    return std::nullopt;
}
