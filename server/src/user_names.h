#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jotvale::server {

// Without the ASCII white space around it.
std::string_view trimSpaces(std::string_view text);

// A name as it is stored and shown: trimmed and in Unicode normal form NFKC, so that full-width
// or other compatibility forms of letters become the letters themselves. Empty when the text is
// not UTF-8, or holds control, invisible or text-direction characters, or letters of more than
// one script (other than the usual Han/Kana/Hangul pairings and Latin beside them).
std::optional<std::string> acceptableUserName(std::string_view name);

// The form that decides whether two names are the same account: NFKC with case folded, so that
// "Alice", "ALICE" and "ａｌｉｃｅ" meet. Text that is not UTF-8 is kept as it is.
std::string userNameKey(std::string_view name);

// The key names had before Unicode forms were taken into account: trimmed, ASCII letters in lower
// case. Accounts made then are found under it until they are given the current key.
std::string legacyUserNameKey(std::string_view name);

} // namespace jotvale::server
