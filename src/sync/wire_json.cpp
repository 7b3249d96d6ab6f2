/*
 * Packs request bodies and unpacks replies whose real content is JSON text held inside a JSON
 * string, and reads single values from the parsed result leniently. A reply first meets
 * simpleResultText, which uses Cursor to unescape the usual shape directly; whatever that declines
 * goes to the general parser, which either reads it or throws. unwrapResult then parses the inner
 * text, and present, textForm, wholeNumber and isYes pick values out of it.
 */
#include "sync/wire_json.h"

#include <string_view>

namespace wirejson {

// Dumping twice makes the inner JSON a string: member "p" with payload {"a":1} gives
// {"p":"{\"a\":1}"}. dump throws when a string in the payload is not valid UTF-8.
QByteArray wrapPayload(const char* member, const nlohmann::ordered_json& payload) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body[member] = payload.dump();
    const std::string text = body.dump();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

namespace {

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A forward-only reader over text it does not own, so the text must outlive it and the views it
// hands out. m_at never passes the end of the text, which take and hex4 rely on.
class Cursor {
public:
    explicit Cursor(std::string_view text)
        : m_text(text) {}

    void skipSpace() {
        while (m_at < m_text.size() && isJsonSpace(m_text[m_at]))
            ++m_at;
    }
    // Takes `expected` when the text goes on with it.
    bool take(std::string_view expected) {
        // substr clips at the end of the text, so a remainder shorter than `expected` just
        // compares unequal. Nothing is consumed on a mismatch.
        if (m_text.substr(m_at, expected.size()) != expected)
            return false;
        m_at += expected.size();
        return true;
    }
    // The same after any white space.
    bool takeAfterSpace(std::string_view expected) {
        skipSpace();
        return take(expected);
    }
    bool atEnd() {
        skipSpace();
        return m_at == m_text.size();
    }
    std::optional<char> next() {
        return m_at < m_text.size() ? std::optional<char>(m_text[m_at++]) : std::nullopt;
    }
    // The run of plain characters from here up to the next quote, backslash or control character.
    std::string_view plainRun() {
        const std::size_t start = m_at;
        while (m_at < m_text.size()) {
            // Without the unsigned cast, bytes of 0x80 and up could be negative where char is
            // signed, and each non-ASCII character would end the run as if it were a control
            // character.
            const auto c = static_cast<unsigned char>(m_text[m_at]);
            if (c == '"' || c == '\\' || c < 0x20)
                break;
            ++m_at;
        }
        return m_text.substr(start, m_at - start);
    }
    // Reads four hex digits, high digit first: "00e9" gives 0xE9. A bad digit leaves the cursor
    // past the digits already read, so the caller has to give up rather than go on.
    std::optional<char32_t> hex4() {
        if (m_text.size() - m_at < 4)
            return std::nullopt;
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<char32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<char32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<char32_t>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return value;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// Encodes one code point in one to four bytes: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC. It
// does not check for surrogate halves; escapedCodePoint never returns one.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character a one-letter escape stands for.
std::optional<char> shortEscape(char letter) {
    // The two strings are parallel: the letter at an index stands for the character at the same
    // index in `meanings`. 'u' must stay out of them, since its four digits are handled
    // separately.
    constexpr std::string_view letters = "\"\\/bfnrt";
    constexpr std::string_view meanings = "\"\\/\b\f\n\r\t";
    const std::size_t at = letters.find(letter);
    return at == std::string_view::npos ? std::nullopt : std::optional<char>(meanings[at]);
}

// The code point of a "\u" escape whose "\u" has been taken, joining a surrogate pair.
std::optional<char32_t> escapedCodePoint(Cursor& cursor) {
    const std::optional<char32_t> first = cursor.hex4();
    // A low half cannot come first, so it is refused like a bad digit.
    if (!first || (*first >= 0xDC00 && *first <= 0xDFFF))
        return std::nullopt;
    if (*first < 0xD800 || *first > 0xDBFF)
        return first;
    if (!cursor.take("\\u"))
        return std::nullopt;
    const std::optional<char32_t> second = cursor.hex4();
    if (!second || *second < 0xDC00 || *second > 0xDFFF)
        return std::nullopt;
    // Each half carries ten bits above the base 0x10000: D83D and DE00 give 0x10000 + 0xF400 +
    // 0x200 = 0x1F600.
    return 0x10000 + ((*first - 0xD800) << 10) + (*second - 0xDC00);
}

// The usual reply is exactly {"d": "<result text>"}. Its string is unescaped here in one sweep
// instead of going through the general parser character by character; that is most of the
// reply's size. Anything this does not recognise (another member, a malformed escape, a control
// character) gives nothing, and the general parser then reads the reply and reports the fault.
std::optional<std::string> simpleResultText(std::string_view reply) {
    Cursor cursor(reply);
    if (!cursor.takeAfterSpace("{") || !cursor.takeAfterSpace("\"d\"") ||
        !cursor.takeAfterSpace(":") || !cursor.takeAfterSpace("\""))
        return std::nullopt;
    std::string text;
    text.reserve(reply.size());
    for (;;) {
        text += cursor.plainRun();
        const std::optional<char> c = cursor.next();
        // plainRun stops at the end, a quote, a backslash or a control character. The end and the
        // control character are ruled out here and the quote below, which leaves the backslash.
        if (!c || static_cast<unsigned char>(*c) < 0x20)
            return std::nullopt;
        if (*c == '"')
            break;
        // When the text ends after the backslash, the '\0' matches no short escape and is not 'u',
        // so the result is nothing.
        const char escaped = cursor.next().value_or('\0'); // the letter after a backslash
        if (const std::optional<char> meaning = shortEscape(escaped)) {
            text += *meaning;
            continue;
        }
        const std::optional<char32_t> code =
            escaped == 'u' ? escapedCodePoint(cursor) : std::nullopt;
        if (!code)
            return std::nullopt;
        appendUtf8(text, *code);
    }
    // A second member shows up here as a comma instead of the closing brace, and text after the
    // object fails atEnd.
    if (!cursor.takeAfterSpace("}") || !cursor.atEnd())
        return std::nullopt;
    return text;
}

} // namespace

std::string unwrapResultText(const QString& replyText) {
    const std::string reply = replyText.toStdString();
    if (std::optional<std::string> simple = simpleResultText(reply))
        return std::move(*simple);
    nlohmann::json outer = nlohmann::json::parse(reply);
    if (!outer.is_object())
        throw ReplyShapeError("The reply is not a JSON object.");
    const auto d = outer.find("d");
    if (d == outer.end() || !d->is_string())
        throw ReplyShapeError("The reply has no \"d\" text.");
    // `outer` is a local about to be destroyed, so its string is moved out instead of copied.
    return std::move(d->get_ref<std::string&>());
}

nlohmann::json unwrapResult(const QString& replyText) {
    nlohmann::json result = nlohmann::json::parse(unwrapResultText(replyText));
    if (!result.is_object())
        throw ReplyShapeError(kResultNotObject);
    return result;
}

// The pointer leads into `object` and is good only while that value lives unchanged. A value that
// is not an object counts as having no members.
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

// Strings are returned without quotes, which dump would add: "x" gives x, while 5 gives 5 and true
// gives true.
QString textForm(const nlohmann::json& value) {
    if (value.is_string())
        return toQString(value.get_ref<const std::string&>());
    if (value.is_null())
        return QStringLiteral("null");
    return toQString(value.dump());
}

// 12 and " 12 " as a string both give 12. The number 12.0, the string "12.0" and booleans give
// nothing.
std::optional<qint64> wholeNumber(const nlohmann::json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (!value.is_string())
        return std::nullopt;
    bool ok = false;
    const qint64 number = textForm(value).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// Strings are compared exactly, so "True" or " 1" is no. The number 1.0 is yes and 2 is no; null,
// lists and objects are no.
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
