#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

// The JSON conventions shared by every exchange with the sync server.
namespace wirejson {

// A reply that does not have the shape the exchange expects.
class ReplyShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The request body: an object with the single member `member` whose value is the JSON text of
// `payload` (the payload is encoded twice), as UTF-8.
QByteArray wrapPayload(const char* member, const nlohmann::ordered_json& payload);

// The result object of a reply text: the outer object's "d" string parsed once more. Throws
// ReplyShapeError or a parse error when the text is not of that shape.
nlohmann::json unwrapResult(const QString& replyText);

// The member `name` of `object`, or nothing when it is missing or JSON null.
const nlohmann::json* present(const nlohmann::json& object, const char* name);

// The text form of a value: a string as it is, a number or a boolean as written in JSON,
// structures as their JSON text.
QString textForm(const nlohmann::json& value);
// The text form of the member, or `absent` when it is missing or null.
QString textOr(const nlohmann::json& object, const char* name, const QString& absent);
// The first of `names` that is present, as text; `absent` when none is.
QString firstTextOr(const nlohmann::json& object, std::initializer_list<const char*> names,
                    const QString& absent);

// A whole number read from the value's text form; nothing when it is not one.
std::optional<qint64> wholeNumber(const nlohmann::json& value);
// true, the number 1, "true" and "1" count as yes.
bool isYes(const nlohmann::json& value);

QString toQString(const std::string& utf8);

} // namespace wirejson
