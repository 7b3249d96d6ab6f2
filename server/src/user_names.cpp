/*
 * Turns raw user names into the text that is stored and the keys that are compared. Acceptance and
 * the current key both trim ASCII white space and share one ICU normalisation step, but acceptance
 * keeps case and then refuses hidden characters and mixed scripts, while the key folds case and
 * refuses nothing. The legacy key does without ICU.
 */
#include "user_names.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace jotvale::server {
namespace {

bool isUtf8(std::string_view text) {
    std::int32_t at = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (at < length) {
        UChar32 c = 0;
        // U8_NEXT moves `at` past one sequence and sets c negative when that sequence is
        // ill-formed.
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), at, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

std::optional<icu::UnicodeString> normalised(std::string_view text, bool foldCase) {
    // Checked first because fromUTF8 quietly puts U+FFFD in place of bad bytes, which could make
    // different broken names equal.
    if (!isUtf8(text))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns these shared instances, so they must not be deleted. The case-folding form also
    // drops default-ignorable characters such as zero-width spaces; plain NFKC keeps them for
    // hasHiddenCharacters to find.
    const icu::Normalizer2* form = foldCase ? icu::Normalizer2::getNFKCCasefoldInstance(status)
                                            : icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status))
        return std::nullopt;
    icu::UnicodeString result = form->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size()))),
        status);
    if (U_FAILURE(status))
        return std::nullopt;
    return result;
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Control characters, format characters (zero-width spaces and joiners, text-direction marks and
// overrides) and everything else Unicode says to draw as nothing.
bool hasHiddenCharacters(const icu::UnicodeString& text) {
    for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        const auto category = u_charType(c);
        // What counts as unassigned depends on the Unicode data of the ICU in use. The property
        // tests catch what the category misses: variation selector U+FE0F is a nonspacing mark by
        // category.
        if (category == U_CONTROL_CHAR || category == U_FORMAT_CHAR ||
            category == U_UNASSIGNED || category == U_PRIVATE_USE_CHAR ||
            category == U_SURROGATE || category == U_LINE_SEPARATOR ||
            category == U_PARAGRAPH_SEPARATOR ||
            u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
            u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL))
            return true;
    }
    return false;
}

struct SpoofCheckerDeleter {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// Letters of one script, or the combinations a single writing system uses (Latin with Han and
// Kana, Han with Hangul...): Unicode's "highly restrictive" level.
bool singleWritingSystem(const icu::UnicodeString& text) {
    // Built once, even when several threads arrive together. A failed set-up stays null, and every
    // name is refused from then on.
    static const std::unique_ptr<USpoofChecker, SpoofCheckerDeleter> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, SpoofCheckerDeleter> made(uspoof_open(&status));
        if (U_SUCCESS(status)) {
            // This replaces the default set of checks. Mixed numbers are digits of different
            // decimal systems in one name.
            uspoof_setChecks(made.get(), USPOOF_RESTRICTION_LEVEL | USPOOF_MIXED_NUMBERS, &status);
            uspoof_setRestrictionLevel(made.get(), USPOOF_HIGHLY_RESTRICTIVE);
        }
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!checker)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // Only checking: the checker is read-only once set up, and may be shared between threads.
    const std::int32_t found =
        uspoof_check(checker.get(), text.getBuffer(), text.length(), nullptr, &status);
    return U_SUCCESS(status) && found == 0;
}

} // namespace

std::string_view trimSpaces(std::string_view text) {
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::string> acceptableUserName(std::string_view name) {
    const auto form = normalised(trimSpaces(name), false);
    if (!form || form->isEmpty() || hasHiddenCharacters(*form) || !singleWritingSystem(*form))
        return std::nullopt;
    // The normal form may begin or end with a space that was a compatibility character before.
    std::string result(trimSpaces(toUtf8(*form)));
    // A lone ideographic space (U+3000) gets this far: the first trim knows only ASCII, NFKC makes
    // it a plain space, and the second trim leaves nothing.
    if (result.empty())
        return std::nullopt;
    return result;
}

std::string userNameKey(std::string_view name) {
    const std::string_view trimmed = trimSpaces(name);
    const auto key = normalised(trimmed, true);
    // Folding can change the length: "Straße" and "STRASSE" both give "strasse". The result is
    // copied into a string because the trimmed view points into a temporary.
    return key ? std::string(trimSpaces(toUtf8(*key))) : std::string(trimmed);
}

std::string legacyUserNameKey(std::string_view name) {
    std::string key(trimSpaces(name));
    // Only A to Z move, by 32 ('A' 65 to 'a' 97), whatever the locale; the bytes of "É" stay as
    // they are.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return key;
}

} // namespace jotvale::server
