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
// Bodies with plain members (the trivia reads).
Json decodeObject(std::string_view body);

// The inner result, wrapped as {"d": "<JSON text>"}.
std::string encodeReply(const Json& inner);
Json successReply();
Json refusalReply(const std::string& message);

// Typed member access; a missing member or one of another type is a BadRequest naming it.
std::string stringMember(const Json& object, const std::string& name);
std::int64_t integerMember(const Json& object, const std::string& name);
const Json& arrayMember(const Json& object, const std::string& name);

} // namespace jotvale::server
