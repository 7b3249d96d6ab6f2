#pragma once

#include "store/entry_type.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

// A payload that is not valid JSON or breaks one of the type rules of a notebook query.
class NotebookQueryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a virtual notebook searches for: the stored QUERY_PAYLOAD of a VIRTUAL_NOTEBOOKS row. The
// tag lists are carried as they came; nothing filters by them.
struct NotebookQuery {
    std::optional<QString> searchText;
    QStringList includeTags;
    QStringList excludeTags;
    // 0: journal notes only, 1: tasks only, none: every entry. Other integers arrive by sync and
    // select every entry as well.
    std::optional<qint64> entryType;

    // The four keys, always present, in the order the payload is written.
    nlohmann::ordered_json toMap() const;
    // The reverse of toMap, strict in types: "searchText" a string or null, both tag members
    // arrays of strings (or absent), "entryType" an integer or null (1.0 and "1" are refused), the
    // whole an object. Throws NotebookQueryError on any violation.
    static NotebookQuery fromMap(const nlohmann::json& map);

    // The payload text: toMap() written without white space.
    QString toPayloadText() const;
    // The payload text read back; an empty text reads as an empty object. Throws
    // NotebookQueryError when the text is not JSON or breaks a type rule.
    static NotebookQuery fromPayloadText(const QString& text);

    // The entry type the home list keeps when the notebook is applied: journal notes for 0, tasks
    // for 1, every entry for none or any other value.
    std::optional<EntryType> listedEntryType() const;

    bool operator==(const NotebookQuery&) const = default;
};
