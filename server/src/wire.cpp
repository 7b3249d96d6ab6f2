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

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a \uXXXX escape's four digits at `at`; -1 when they are not hex.
long escapedUnit(std::string_view text, std::size_t at) {
    if (at + 4 > text.size())
        return -1;
    long unit = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

void appendUtf8(std::string& out, long codePoint) {
    const auto byte = [&out](long value) { out += static_cast<char>(value); };
    if (codePoint < 0x80) {
        byte(codePoint);
    } else if (codePoint < 0x800) {
        byte(0xC0 | (codePoint >> 6));
        byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        byte(0xE0 | (codePoint >> 12));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    } else {
        byte(0xF0 | (codePoint >> 18));
        byte(0x80 | ((codePoint >> 12) & 0x3F));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence starting at `at` (RFC 3629), or 0.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byteAt = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    const unsigned lead = byteAt(at);
    const auto inRange = [&](std::size_t i, unsigned low, unsigned high) {
        const unsigned b = byteAt(i);
        return b >= low && b <= high;
    };
    if (lead >= 0xC2 && lead <= 0xDF)
        return inRange(at + 1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return inRange(at + 1, low, high) && inRange(at + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return inRange(at + 1, low, high) && inRange(at + 2, 0x80, 0xBF) &&
                       inRange(at + 3, 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

// The common body, `{"<member>":"<payload>"}` and nothing else, read by hand: the payload is as
// large as the journal, and unescaping it here costs a fraction of a general reader. Anything
// this does not know for certain (other members, a broken escape, a control character, bytes
// that are not UTF-8) gives nothing, and the general reader takes the body and says what is wrong.
std::optional<std::string> unwrapPlainPayload(std::string_view body, const std::string& member) {
    std::size_t at = 0;
    const auto skipSpace = [&] {
        while (at < body.size() && isJsonSpace(body[at]))
            ++at;
    };
    const auto expect = [&](std::string_view text) {
        if (body.substr(at, text.size()) != text)
            return false;
        at += text.size();
        return true;
    };
    skipSpace();
    if (!expect("{"))
        return std::nullopt;
    skipSpace();
    if (!expect("\"") || !expect(member) || !expect("\""))
        return std::nullopt;
    skipSpace();
    if (!expect(":"))
        return std::nullopt;
    skipSpace();
    if (!expect("\""))
        return std::nullopt;
    std::string payload;
    payload.reserve(body.size() - at);
    for (;;) {
        std::size_t plain = at;
        while (plain < body.size()) {
            const auto c = static_cast<unsigned char>(body[plain]);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
                break;
            ++plain;
        }
        payload.append(body.data() + at, plain - at);
        at = plain;
        if (at >= body.size())
            return std::nullopt;
        const auto c = static_cast<unsigned char>(body[at]);
        if (c == '"') {
            ++at;
            break;
        }
        if (c < 0x20)
            return std::nullopt;
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(body, at);
            if (length == 0)
                return std::nullopt;
            payload.append(body.data() + at, length);
            at += length;
            continue;
        }
        // An escape.
        if (at + 1 >= body.size())
            return std::nullopt;
        const char kind = body[at + 1];
        at += 2;
        switch (kind) {
        case '"':
        case '\\':
        case '/':
            payload += kind;
            break;
        case 'b':
            payload += '\b';
            break;
        case 'f':
            payload += '\f';
            break;
        case 'n':
            payload += '\n';
            break;
        case 'r':
            payload += '\r';
            break;
        case 't':
            payload += '\t';
            break;
        case 'u': {
            long unit = escapedUnit(body, at);
            if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
                return std::nullopt;
            at += 4;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (!expect("\\u"))
                    return std::nullopt;
                const long low = escapedUnit(body, at);
                if (low < 0xDC00 || low > 0xDFFF)
                    return std::nullopt;
                at += 4;
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(payload, unit);
            break;
        }
        default:
            return std::nullopt;
        }
    }
    skipSpace();
    if (!expect("}"))
        return std::nullopt;
    skipSpace();
    if (at != body.size())
        return std::nullopt;
    return payload;
}

} // namespace

std::string unwrapPayload(std::string_view body, const std::string& member) {
    if (std::optional<std::string> payload = unwrapPlainPayload(body, member))
        return std::move(*payload);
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
