// The sync reply reader against the general JSON parser: the outer {"d": ...} envelope and the
// result document inside it, with its status, message and four server lists.
//
// First input byte even: the rest is the whole reply text. Odd: the rest is the result document,
// which the harness wraps in the envelope itself, so mutations reach the inner reader directly.
#include "fuzz_check.h"

#include "sync/sync_reply.h"
#include "sync/wire_json.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>

namespace {

using nlohmann::json;
using fuzzcheck::require;

std::optional<json> parsedByLibrary(const std::string& text) {
    try {
        return json::parse(text);
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

// The "d" text of a reply as the general parser reads it.
std::optional<std::string> libraryResultText(const std::string& reply) {
    const auto outer = parsedByLibrary(reply);
    if (!outer || !outer->is_object())
        return std::nullopt;
    const auto found = outer->find("d");
    if (found == outer->end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

std::optional<std::string> readerResultText(const QString& reply) {
    try {
        return wirejson::unwrapResultText(reply);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The list sizes the reader must give for a result the library parsed, or nothing when one of
// the lists is not a list of objects (then taking the changes must fail).
std::optional<std::array<std::size_t, 4>> expectedListSizes(const json& result) {
    static constexpr const char* names[] = {"serverChanges", "serverReminders", "serverUrls",
                                            "serverNotebooks"};
    std::array<std::size_t, 4> sizes{};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto found = result.find(names[i]);
        if (found == result.end() || found->is_null())
            continue;
        if (!found->is_array())
            return std::nullopt;
        for (const json& element : *found)
            if (!element.is_object())
                return std::nullopt;
        sizes[i] = found->size();
    }
    return sizes;
}

void checkResult(const QString& replyText, const std::string& resultText) {
    const auto result = parsedByLibrary(resultText);
    std::optional<syncwire::SyncReply> reply;
    try {
        reply.emplace(syncwire::SyncReply::read(replyText));
    } catch (const wirejson::ReplyShapeError&) {
    } catch (const json::exception&) {
    }
    const bool libraryReadsAnObject = result && result->is_object();
    require(reply.has_value() == libraryReadsAnObject,
            "the reader accepts exactly the results that are JSON objects", resultText);
    if (!reply)
        return;

    const auto status = result->find("status");
    require(reply->accepted() ==
                (status != result->end() && status->is_string() && *status == "SUCCESS"),
            "accepted() is a \"SUCCESS\" status", resultText);
    const auto message = result->find("message");
    const QString expectedMessage = message == result->end() || message->is_null()
                                        ? QStringLiteral("null")
                                        : wirejson::textForm(*message);
    require(reply->message() == expectedMessage, "message() is the message's text form",
            resultText);

    const auto sizes = expectedListSizes(*result);
    std::optional<syncwire::ServerChanges> changes;
    try {
        changes = reply->takeChanges();
    } catch (const wirejson::ReplyShapeError&) {
    }
    require(changes.has_value() == sizes.has_value(),
            "the changes are refused exactly when a list is not a list of objects", resultText);
    if (!changes)
        return;
    const std::array<std::size_t, 4> taken{
        std::size_t(changes->entries.size()), std::size_t(changes->reminders.size()),
        std::size_t(changes->urls.size()), std::size_t(changes->notebooks.size())};
    require(taken == *sizes, "every row of every list is read", resultText);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzcheck::Input input(data, size);
    const bool wholeReply = input.takeByte() % 2 == 0;
    const std::string bytes(input.bytes);

    if (wholeReply) {
        const QString replyText = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        const std::string utf8 = replyText.toStdString();
        const auto expected = libraryResultText(utf8);
        const auto read = readerResultText(replyText);
        require(read == expected, "the reader finds the same \"d\" text as the library", utf8);
        if (read)
            checkResult(replyText, *read);
        return 0;
    }

    // The result document: QString holds what the envelope can carry (invalid bytes become
    // U+FFFD on the way in).
    const std::string resultText = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toStdString();
    const QString replyText = QString::fromStdString(json{{"d", resultText}}.dump());
    require(readerResultText(replyText) == resultText, "the envelope gives back its text",
            resultText);
    checkResult(replyText, resultText);
    return 0;
}
