#include "sync/wire_json.h"

namespace wirejson {

QByteArray wrapPayload(const char* member, const nlohmann::ordered_json& payload) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body[member] = payload.dump();
    const std::string text = body.dump();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

nlohmann::json unwrapResult(const QString& replyText) {
    const nlohmann::json outer = nlohmann::json::parse(replyText.toStdString());
    if (!outer.is_object())
        throw ReplyShapeError("The reply is not a JSON object.");
    const auto d = outer.find("d");
    if (d == outer.end() || !d->is_string())
        throw ReplyShapeError("The reply has no \"d\" text.");
    nlohmann::json result = nlohmann::json::parse(d->get_ref<const std::string&>());
    if (!result.is_object())
        throw ReplyShapeError("The reply's \"d\" is not a JSON object.");
    return result;
}

const nlohmann::json* present(const nlohmann::json& object, const char* name) {
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(name);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

QString toQString(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString textForm(const nlohmann::json& value) {
    if (value.is_string())
        return toQString(value.get_ref<const std::string&>());
    if (value.is_null())
        return QStringLiteral("null");
    return toQString(value.dump());
}

QString textOr(const nlohmann::json& object, const char* name, const QString& absent) {
    const nlohmann::json* value = present(object, name);
    return value ? textForm(*value) : absent;
}

QString firstTextOr(const nlohmann::json& object, std::initializer_list<const char*> names,
                    const QString& absent) {
    for (const char* name : names)
        if (const nlohmann::json* value = present(object, name))
            return textForm(*value);
    return absent;
}

std::optional<qint64> wholeNumber(const nlohmann::json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (!value.is_string())
        return std::nullopt;
    bool ok = false;
    const qint64 number = textForm(value).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

bool isYes(const nlohmann::json& value) {
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() == 1.0;
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        return text == "true" || text == "1";
    }
    return false;
}

} // namespace wirejson
