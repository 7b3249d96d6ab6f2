#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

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

// The JSON text of a reply's result: the outer object's "d" string. Throws ReplyShapeError or a
// parse error when the reply is not of that shape.
std::string unwrapResultText(const QString& replyText);
// The result object of a reply text: the outer object's "d" string parsed once more. Throws
// ReplyShapeError or a parse error when the text is not of that shape.
nlohmann::json unwrapResult(const QString& replyText);

inline const char* const kResultNotObject = "The reply's \"d\" is not a JSON object.";

// The member `name` of `object`, or nothing when it is missing or JSON null.
const nlohmann::json* present(const nlohmann::json& object, const char* name);

// The text form of a value: a string as it is, a number or a boolean as written in JSON,
// structures as their JSON text.
QString textForm(const nlohmann::json& value);
// A whole number read from the value's text form; nothing when it is not one.
std::optional<qint64> wholeNumber(const nlohmann::json& value);
// true, the number 1, "true" and "1" count as yes.
bool isYes(const nlohmann::json& value);

QString toQString(const std::string& utf8);

} // namespace wirejson
