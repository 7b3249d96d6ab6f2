#include "wire.h"

#include <algorithm>
#include <cstring>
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

// Writes `codePoint` as UTF-8 at `out`; gives the bytes written.
std::size_t writeUtf8(char* out, long codePoint) {
    const auto byte = [](long value) { return static_cast<char>(value); };
    if (codePoint < 0x80) {
        out[0] = byte(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = byte(0xC0 | (codePoint >> 6));
        out[1] = byte(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = byte(0xE0 | (codePoint >> 12));
        out[1] = byte(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = byte(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = byte(0xF0 | (codePoint >> 18));
    out[1] = byte(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = byte(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = byte(0x80 | (codePoint & 0x3F));
    return 4;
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

// The length of the escape at `at` (a backslash) when it is well formed, or 0. A \u escape of a
// high surrogate must be followed by one of a low surrogate, and both count as one.
std::size_t escapeLength(std::string_view text, std::size_t at) {
    if (at + 1 >= text.size())
        return 0;
    switch (text[at + 1]) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
        return 2;
    case 'u': {
        const long unit = escapedUnit(text, at + 2);
        if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
            return 0;
        if (unit < 0xD800 || unit > 0xDBFF)
            return 6;
        if (text.substr(at + 6, 2) != "\\u")
            return 0;
        const long low = escapedUnit(text, at + 8);
        return low >= 0xDC00 && low <= 0xDFFF ? 12 : 0;
    }
    default:
        return 0;
    }
}

// Where the text of the payload lies in the common body, `{"<member>":"<payload>"}` and nothing
// else, between its quotes and still escaped: the payload is as large as the journal, and reading
// it here costs a fraction of a general reader. Anything this does not know for certain (other
// members, a broken escape, a control character, bytes that are not UTF-8) gives nothing, and the
// general reader takes the body and says what is wrong.
struct EscapedText {
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::optional<EscapedText> findPlainPayload(std::string_view body, const std::string& member) {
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
    EscapedText payload{at, at};
    for (;;) {
        while (at < body.size()) {
            const auto c = static_cast<unsigned char>(body[at]);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
                break;
            ++at;
        }
        if (at >= body.size())
            return std::nullopt;
        const auto c = static_cast<unsigned char>(body[at]);
        if (c == '"')
            break;
        if (c < 0x20)
            return std::nullopt;
        const std::size_t length =
            c >= 0x80 ? utf8SequenceLength(body, at) : escapeLength(body, at);
        if (length == 0)
            return std::nullopt;
        at += length;
    }
    payload.end = at++;
    skipSpace();
    if (!expect("}"))
        return std::nullopt;
    skipSpace();
    if (at != body.size())
        return std::nullopt;
    return payload;
}

// Decodes the escaped text `text[begin, end)`, checked by findPlainPayload, to the start of
// `text`, and gives the decoded length. No decoded piece is longer than what it comes from, so
// the writing never overtakes the reading.
std::size_t decodeInPlace(std::string& text, EscapedText escaped) {
    char* const data = text.data();
    std::size_t written = 0;
    std::size_t at = escaped.begin;
    while (at < escaped.end) {
        const void* found = std::memchr(data + at, '\\', escaped.end - at);
        const std::size_t plainEnd =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : escaped.end;
        std::memmove(data + written, data + at, plainEnd - at);
        written += plainEnd - at;
        at = plainEnd;
        if (at == escaped.end)
            break;
        const char kind = data[at + 1];
        at += 2;
        char decoded = kind;
        switch (kind) {
        case 'b':
            decoded = '\b';
            break;
        case 'f':
            decoded = '\f';
            break;
        case 'n':
            decoded = '\n';
            break;
        case 'r':
            decoded = '\r';
            break;
        case 't':
            decoded = '\t';
            break;
        case 'u': {
            long unit = escapedUnit(text, at);
            at += 4;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (escapedUnit(text, at + 2) - 0xDC00);
                at += 6;
            }
            written += writeUtf8(data + written, unit);
            continue;
        }
        default: // the quote, backslash and slash stand for themselves
            break;
        }
        data[written++] = decoded;
    }
    return written;
}

} // namespace

std::string unwrapPayload(std::string body, const std::string& member) {
    if (const std::optional<EscapedText> payload = findPlainPayload(body, member)) {
        body.resize(decodeInPlace(body, *payload));
        return body;
    }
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
    return parseObject(unwrapPayload(std::string(body), member), "\"" + member + "\"");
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
