#include "wire.h"

namespace jotvale::server {
namespace {

Json parseObject(std::string_view text, const std::string& what) {
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded())
        throw BadRequest(what + " is not valid JSON");
    if (!parsed.is_object())
        throw BadRequest(what + " is not a JSON object");
    return parsed;
}

} // namespace

Json decodeWrappedPayload(std::string_view body, const std::string& member) {
    const Json outer = parseObject(body, "The request body");
    const auto found = outer.find(member);
    if (found == outer.end() || !found->is_string())
        throw BadRequest("\"" + member + "\" must be a string holding the payload");
    return parseObject(found->get_ref<const std::string&>(), "\"" + member + "\"");
}

Json decodeObject(std::string_view body) {
    return parseObject(body, "The request body");
}

std::string encodeReply(const Json& inner) {
    Json outer;
    outer["d"] = inner.dump(-1, ' ', false, Json::error_handler_t::replace);
    return outer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json successReply() {
    Json reply;
    reply["status"] = statusSuccess;
    return reply;
}

Json refusalReply(const std::string& message) {
    Json reply;
    reply["status"] = statusError;
    reply["message"] = message;
    return reply;
}

std::string stringMember(const Json& object, const std::string& name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string())
        throw BadRequest("\"" + name + "\" must be a string");
    return found->get<std::string>();
}

std::int64_t integerMember(const Json& object, const std::string& name) {
    const auto found = object.find(name);
    // Integers only: a JSON reader would otherwise take 1.5 as 1 without a word.
    if (found == object.end() || !found->is_number_integer())
        throw BadRequest("\"" + name + "\" must be a whole number");
    if (found->is_number_unsigned() && found->get<std::uint64_t>() > INT64_MAX)
        throw BadRequest("\"" + name + "\" is out of range");
    return found->get<std::int64_t>();
}

const Json& arrayMember(const Json& object, const std::string& name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_array())
        throw BadRequest("\"" + name + "\" must be an array");
    return *found;
}

} // namespace jotvale::server
