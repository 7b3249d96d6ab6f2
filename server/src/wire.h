#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace jotvale::server {

using Json = nlohmann::ordered_json;

// A request the server cannot read: answered with a refusal carrying this message.
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A well-formed request the server declines (wrong password, foreign token...).
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* busyMessage = "The server is busy; please try again in a moment.";

// A refusal for want of capacity: nothing is wrong with the request, and the same one may succeed
// a moment later.
class ServerBusy : public Refusal {
public:
    ServerBusy()
        : Refusal(busyMessage) {}
};

inline constexpr const char* statusSuccess = "SUCCESS";
inline constexpr const char* statusError = "ERROR";
inline constexpr const char* jsonContentType = "application/json; charset=utf-8";

// Arrays and objects nested deeper than this are refused: the wire format itself needs three levels.
inline constexpr std::size_t maxRequestNesting = 32;

// The outer body is an object whose one member holds the payload as JSON text.
Json decodeWrappedPayload(std::string_view body, const std::string& member);
// That member's text, the payload not yet read. The usual body is decoded in its own memory.
std::string unwrapPayload(std::string body, const std::string& member);
// Bodies with plain members (the trivia reads).
Json decodeObject(std::string_view body);

// Reads `text` as JSON events into `handler` (an nlohmann SAX handler), refusing nesting deeper
// than maxRequestNesting. `what` names the text in the BadRequest for an unreadable one.
template <class Handler>
void readJsonEvents(std::string_view text, Handler& handler, const std::string& what);

// `text` (valid UTF-8) as a JSON string, quotes included, escaped exactly as the JSON library
// writes it: short escapes for quote, backslash and the usual controls, \u00XX for the rest below
// 0x20, every other byte as it is.
void appendJsonString(std::string& out, std::string_view text);

// The inner result, wrapped as {"d": "<JSON text>"}.
std::string encodeReply(const Json& inner);
Json successReply();
Json refusalReply(const std::string& message);

// Typed member access; a missing member or one of another type is a BadRequest naming it.
std::string stringMember(const Json& object, const std::string& name);
std::int64_t integerMember(const Json& object, const std::string& name);
const Json& arrayMember(const Json& object, const std::string& name);

// Passes every event on to the handler and stops at the first container nested too deeply.
template <class Handler>
class NestingLimit {
public:
    explicit NestingLimit(Handler& handler)
        : handler_(handler) {}
    bool null() { return handler_.null(); }
    bool boolean(bool value) { return handler_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return handler_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return handler_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return handler_.number_float(value, text);
    }
    bool string(Json::string_t& value) { return handler_.string(value); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t size) { return enter() && handler_.start_object(size); }
    bool key(Json::string_t& name) { return handler_.key(name); }
    bool end_object() {
        --depth_;
        return handler_.end_object();
    }
    bool start_array(std::size_t size) { return enter() && handler_.start_array(size); }
    bool end_array() {
        --depth_;
        return handler_.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }
    bool tooDeep() const { return tooDeep_; }

private:
    bool enter() {
        tooDeep_ = ++depth_ > maxRequestNesting;
        return !tooDeep_;
    }
    Handler& handler_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
};

// The deepest nesting of arrays and objects in a JSON text, by its brackets alone.
std::size_t nestingDepth(std::string_view text);

template <class Handler>
void readJsonEvents(std::string_view text, Handler& handler, const std::string& what) {
    NestingLimit<Handler> limited(handler);
    if (Json::sax_parse(text.data(), text.data() + text.size(), &limited))
        return;
    // A text both broken and too deep is refused for its depth, wherever the two faults lie.
    if (limited.tooDeep() || nestingDepth(text) > maxRequestNesting)
        throw BadRequest(what + " is nested too deeply");
    throw BadRequest(what + " is not valid JSON");
}

} // namespace jotvale::server
