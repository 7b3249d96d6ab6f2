#include "wire.h"

#include <algorithm>
#include <optional>

namespace jotvale::server {

// Read without parsing: requests need only a few levels, and refusing deeper ones up front keeps a
// crafted body from costing time and memory in proportion to its depth.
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

namespace {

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

// Takes the text of one member of the outer object, building nothing else. As with a parsed
// object, the last of repeated members counts.
class WrappedPayload {
public:
    explicit WrappedPayload(const std::string& member)
        : member_(member) {}

    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(Json::number_integer_t) { return value(); }
    bool number_unsigned(Json::number_unsigned_t) { return value(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return value(); }
    bool string(Json::string_t& text) {
        if (!atMember())
            return true;
        payload_ = std::move(text);
        found_ = true;
        naming_ = false;
        return true;
    }
    bool start_object(std::size_t) {
        if (depth_ == 0)
            isObject_ = true;
        value();
        ++depth_;
        return true;
    }
    bool key(Json::string_t& name) {
        if (depth_ == 1)
            naming_ = name == member_;
        return true;
    }
    bool end_object() {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) {
        value();
        ++depth_;
        return true;
    }
    bool end_array() {
        --depth_;
        return true;
    }

    bool isObject() const { return isObject_; }
    // The member's text, when its last occurrence was a string.
    std::optional<std::string> take() { return found_ ? std::optional(std::move(payload_)) : std::nullopt; }

private:
    bool atMember() const { return depth_ == 1 && naming_; }
    bool value() {
        if (atMember()) {
            found_ = false; // a later occurrence replaces an earlier one
            naming_ = false;
        }
        return true;
    }

    const std::string& member_;
    std::size_t depth_ = 0;
    bool isObject_ = false;
    bool naming_ = false;
    bool found_ = false;
    std::string payload_;
};

} // namespace

std::string unwrapPayload(std::string_view body, const std::string& member) {
    WrappedPayload outer(member);
    readJsonEvents(body, outer, "The request body");
    if (!outer.isObject())
        throw BadRequest("The request body is not a JSON object");
    std::optional<std::string> payload = outer.take();
    if (!payload)
        throw BadRequest("\"" + member + "\" must be a string holding the payload");
    return std::move(*payload);
}

Json decodeWrappedPayload(std::string_view body, const std::string& member) {
    return parseObject(unwrapPayload(body, member), "\"" + member + "\"");
}

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0; // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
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
