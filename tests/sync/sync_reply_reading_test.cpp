// Reading a sync reply in one pass: the result text against what a parsed document says.
#include "sync/sync_reply.h"
#include "sync/wire_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using syncwire::SyncReply;

// The reply text that carries `result` as its "d" string.
QString replyOf(const std::string& result) {
    return QString::fromStdString(json{{"d", result}}.dump());
}

// What the general parser makes of a reply: the "d" text, or nothing when it refuses the reply.
std::optional<std::string> parsedResultText(const std::string& reply) {
    try {
        const json outer = json::parse(reply);
        // The order of the checks matters: operator[] on a const json needs the key to exist, so
        // contains() has to come before it.
        if (outer.is_object() && outer.contains("d") && outer["d"].is_string())
            return outer["d"].get<std::string>();
    } catch (const json::exception&) {
    }
    // A parse error and a reply without a textual "d" both end here, so the comparison does not
    // tell them apart.
    return std::nullopt;
}

// Turns a refusal by exception into nullopt, the form parsedResultText uses for the same outcome.
// Which exception was thrown is not compared here.
std::optional<std::string> unwrapped(const std::string& reply) {
    try {
        return wirejson::unwrapResultText(QString::fromStdString(reply));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The table holds no expected values, because the general parser is the reference. For "d given
// twice" it keeps the last value, so unwrapResultText must return "second". For a lone surrogate
// or trailing text it refuses, so unwrapResultText must throw.
TEST(ResultText, isWhatTheGeneralParserReadsFromEveryReply) {
    const std::vector<std::pair<const char*, std::string>> cases{
        {"plain", R"({"d":"{\"status\":\"SUCCESS\"}"})"},
        {"white space", " \r\n{\n \"d\"\t:  \"x\" \n}\t\r\n"},
        {"every short escape", R"({"d":"a\"b\\c\/d\be\ff\ng\rh\ti"})"},
        {"unicode escapes", R"({"d":"\u00e9\u20AC\ud83d\ude00 \u0000 \u003c"})"},
        {"raw multi-byte text", "{\"d\":\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"}"},
        {"empty text", R"({"d":""})"},
        {"lone low surrogate", R"({"d":"\udc00"})"},
        {"high surrogate without its pair", R"({"d":"\ud83dx"})"},
        {"high surrogate before another high one", R"({"d":"\ud83d\ud83d"})"},
        {"surrogate pair split by a space", R"({"d":"\ud83d \ude00"})"},
        {"short unicode escape", R"({"d":"\u12"})"},
        {"bad hex digit", R"({"d":"\u12g4"})"},
        {"unknown escape", R"({"d":"\x41"})"},
        {"raw control character", "{\"d\":\"a\tb\"}"},
        {"another member first", R"({"a":[1,{"d":"no"}],"d":"yes"})"},
        {"member after d", R"({"d":"x","e":1})"},
        {"d given twice", R"({"d":"first","d":"second"})"},
        {"escaped member name", R"({"\u0064":"x"})"},
        {"trailing text", R"({"d":"x"} {})"},
        {"unterminated text", R"({"d":"abc)"},
        {"unterminated object", R"({"d":"abc")"},
        {"d not a text", R"({"d":{"status":"SUCCESS"}})"},
        {"no d", R"({"e":"x"})"},
        {"not an object", R"(["d","x"])"},
        {"empty reply", ""},
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(unwrapped(reply), parsedResultText(reply));
    }
}

TEST(SyncReplyReading, readsStatusMessageAndRowsWhateverElseTheResultHolds) {
    // The nested "status": "NO" and the nested lists are decoys: only members at the top level may
    // count. The real status comes last, so the rows have to be read before it is known whether
    // the reply is accepted.
    SyncReply reply = SyncReply::read(replyOf(R"({
        "extra": {"serverChanges": [5], "status": "NO"},
        "serverChanges": [
            {"APP_UUID": "a", "junk": [{"APP_UUID": "b"}, []], "ENTRYCONTENT": "c"},
            {"APP_UUID": "d", "APP_UUID": null, "ENTRYID": "e",
             "ENTRYCONTENT": {"b": [1, 2.5, {"c": null}], "a": true}}],
        "serverUrls": 5,
        "serverUrls": [{"UrlID": "u", "IsDeleted": "true"}],
        "serverNotebooks": [{"NotebookID": "n"}],
        "serverNotebooks": null,
        "message": ["why", 1],
        "status": "SUCCESS"})"));

    EXPECT_TRUE(reply.accepted());
    // A message that is not a text is given as compact JSON, so the space after the comma is gone.
    EXPECT_EQ(reply.message(), R"(["why",1])");
    const syncwire::ServerChanges changes = reply.takeChanges();
    // Fatal on a mismatch, because the indexing below would otherwise run past the end of the
    // list.
    ASSERT_EQ(changes.entries.size(), 2);
    EXPECT_EQ(changes.entries[0].id, "a");
    EXPECT_EQ(changes.entries[0].content, "c");
    // A member given twice counts with its last value; a structure keeps its JSON text.
    EXPECT_EQ(changes.entries[1].id, "e");
    // The members come out sorted, "a" before "b", although the reply has them the other way
    // round. The text is therefore written anew and not cut out of the reply.
    EXPECT_EQ(changes.entries[1].content, R"({"a":true,"b":[1,2.5,{"c":null}]})");
    ASSERT_EQ(changes.urls.size(), 1);
    EXPECT_EQ(changes.urls[0].id, "u");
    // The text "true" is normalised to "1".
    EXPECT_EQ(changes.urls[0].isDeleted, "1");
    EXPECT_TRUE(changes.reminders.isEmpty());
    // The later null replaces the list holding "n" and reads as an empty list, not as a fault.
    EXPECT_TRUE(changes.notebooks.isEmpty());
}

// read() must not throw for a faulty list. The fault is kept until takeChanges(), so that status
// and message can still be asked for first.
TEST(SyncReplyReading, aListFaultSurfacesOnlyWhenTheChangesAreTaken) {
    struct Case {
        const char* name;
        std::string result;
        bool accepted;
        std::string fault; // empty when the changes can be taken
    };
    // Elements are counted from 0 and the first bad one is reported: in [{},[1],7] that is element
    // 1, and 7 is never mentioned. With two faulty lists, "serverUrls" is named although
    // "serverNotebooks" stands earlier in the text.
    const std::vector<Case> cases{
        {"element that is a list", R"({"status":"SUCCESS","serverChanges":[{},[1],7]})", true,
         "Element 1 of \"serverChanges\" is not an object."},
        {"element that is null", R"({"status":"SUCCESS","serverReminders":[{},{},null]})", true,
         "Element 2 of \"serverReminders\" is not an object."},
        {"the first list in applying order counts",
         R"({"serverNotebooks":{},"serverUrls":"x","status":"SUCCESS"})", true,
         "\"serverUrls\" is not a list."},
        {"a list given again replaces the faulty one",
         R"({"status":"SUCCESS","serverUrls":[3],"serverUrls":[]})", true, ""},
        {"a refusal with a faulty list", R"({"status":"DENIED","serverChanges":true})", false,
         "\"serverChanges\" is not a list."},
        {"status that is not a text", R"({"status":{"SUCCESS":1}})", false, ""},
        {"no status", R"({"serverChanges":[]})", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncReply reply = SyncReply::read(replyOf(c.result));
        EXPECT_EQ(reply.accepted(), c.accepted);
        if (c.fault.empty()) {
            EXPECT_NO_THROW(reply.takeChanges());
            continue;
        }
        try {
            reply.takeChanges();
            // Reached only when takeChanges() returned normally, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "no fault reported";
        } catch (const wirejson::ReplyShapeError& error) {
            // Since fault is a std::string, this compares the characters and not two pointers.
            EXPECT_EQ(error.what(), c.fault);
        }
    }
}

TEST(SyncReplyReading, aResultThatIsNotAnObjectOrNotJsonIsRefusedWhole) {
    // Broken JSON outranks a wrong shape: "[1, 2" is a list and so has the wrong shape too, yet it
    // must give a parse error. The shape fault is for text that is valid JSON to its end.
    const std::vector<std::pair<std::string, bool>> cases{
        // result text, whether the fault is the shape (otherwise a parse error)
        {"[1, {\"status\": \"SUCCESS\"}]", true},
        {"\"SUCCESS\"", true},
        {"null", true},
        {"{\"status\": \"SUCCESS\", \"serverChanges\": [", false},
        {"{\"status\": \"SUCCESS\"} 1", false},
        {"[1, 2", false},
        {"", false},
    };
    for (const auto& [result, shape] : cases) {
        SCOPED_TRACE(result);
        if (shape)
            EXPECT_THROW(SyncReply::read(replyOf(result)), wirejson::ReplyShapeError);
        else
            EXPECT_THROW(SyncReply::read(replyOf(result)), json::parse_error);
    }
    // An empty object is a readable result, and its absent message reads as the text "null".
    EXPECT_EQ(SyncReply::read(replyOf("{}")).message(), "null");
}

} // namespace
