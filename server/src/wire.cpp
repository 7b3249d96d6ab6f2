#include "wire.h"

#include <algorithm>

namespace jotvale::server {
namespace {

// The deepest nesting of arrays and objects in a JSON text, read without parsing it. Requests
// need only a few levels; refusing deeper ones up front keeps a crafted body from costing time
// and memory in proportion to its depth.
std::size_t nestingDepth(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

Json parseObject(std::string_view text, const std::string& what) {
    if (nestingDepth(text) > maxRequestNesting)
        throw BadRequest(what + " is nested too deeply");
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
