/*
 * Feeds JSON nested up to a million levels deep to the conflict note code and to the server. Depth
 * inside an entry's text is mere content and must be accepted, while depth in the request's own
 * JSON is refused with 400. The server tests end with an ordinary sync, because running out of
 * stack would take down the whole process rather than fail one request.
 */
#include "server_fixture.h"

#include "sync_service.h"

using namespace jotvale::server;
using namespace jotvale::server::testing;

namespace {

// Each level costs two brackets, so nested(levels) is 2,000,000 bytes long. Code that recursed
// once per level would need tens of megabytes of stack even at a few dozen bytes a call.
constexpr std::size_t levels = 1'000'000;

// For example, nested(2, "1") is [[1]].
std::string nested(std::size_t depth, const std::string& inside = "") {
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

TEST(ConflictNoteDepth, aMillionLevelsNeedNoStack) {
    const std::string document = R"([{"insert":)" + nested(levels, "1") + "}]";
    const std::string noted = withConflictNote(document, "NOTE");
    EXPECT_EQ(noted.substr(0, 22), R"([{"insert":"NOTE\n"},{)");
    // The inserted piece {"insert":"NOTE\n"}, is 20 characters, with \n written as two, so the
    // rest of the document keeps its length.
    EXPECT_EQ(noted.size(), document.size() + 20);
    // Not a document: plain nesting and an unclosed one get the note as a line.
    EXPECT_EQ(withConflictNote(nested(levels), "NOTE"), "NOTE\n" + nested(levels));
    const std::string unclosed(levels, '[');
    EXPECT_EQ(withConflictNote(unclosed, "NOTE"), "NOTE\n" + unclosed);
}

class DeepNestingTest : public ServerFixture {
protected:
    // The bodies below run to about 2 MB. Under a smaller limit they could be refused for their
    // size before their depth mattered.
    DeepNestingTest() { maxBodyBytes_ = 16u * 1024 * 1024; }
};

TEST_F(DeepNestingTest, aConflictOnADeeplyNestedEntryKeepsTheServerUp) {
    Device laptop = device("Ann", "LAPTOP");
    Device desktop = device("Ann", "DESKTOP");
    ASSERT_TRUE(sync(laptop, Json::array({entry("1", "original")})).ok());
    // The desktop now holds "original". The laptop's next edit makes that outdated, so the
    // desktop's upload in the loop is a conflict.
    ASSERT_TRUE(sync(desktop).ok());
    std::string laptopVersion = "laptop edit";
    ASSERT_TRUE(sync(laptop, Json::array({entry("1", laptopVersion)})).ok());

    // Entry text is free text: nesting inside it is no reason to refuse the upload.
    for (const std::string& content : {R"([{"insert":)" + nested(levels, R"("x")") + "}]"}) {
        const Reply reply = sync(desktop, Json::array({entry("1", content)}));
        ASSERT_TRUE(reply.ok()) << reply.httpStatus;
        const Json& changes = reply.inner["serverChanges"];
        // The laptop's version stays under the entry, and the desktop's text comes back as a
        // second row with the note added.
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0]["EntryContent"], laptopVersion);
        const std::string copy = changes[1]["EntryContent"];
        EXPECT_NE(copy.find("Conflicting edit from DESKTOP"), std::string::npos);
        EXPECT_GT(copy.size(), content.size());
        // The next conflict is again against the laptop's newer edit.
        laptopVersion = "laptop again " + content.substr(0, 3);
        ASSERT_TRUE(sync(laptop, Json::array({entry("1", laptopVersion)})).ok());
    }
    EXPECT_TRUE(sync(laptop).ok());
}

TEST_F(DeepNestingTest, deepNestingAnywhereInTheRequestsJsonIsRefused) {
    Device laptop = device("Ann", "LAPTOP");
    Json payload = syncPayload(laptop, Json::array(), Json::array(), Json::array(), Json::array());
    // The junk row is spliced into this text in place of the empty list. That relies on
    // "ClientReminders" following "ClientChanges" in the dump, as anything between them would be
    // lost.
    const std::string payloadText = payload.dump();
    // The payload becomes a string inside the outer object, so the outer JSON stays shallow and
    // the depth shows only when that string is parsed in turn.
    const auto wrapped = [](const std::string& payloadJson) {
        return Json{{"syncPayloadJson", payloadJson}}.dump();
    };
    const std::string rowWithJunk =
        R"({"AppUUID":"7","EntryContent":"x","Junk":)" + nested(levels) + "}";
    const struct {
        const char* what;
        std::string body;
        int httpStatus;
    } cases[] = {
        {"outer body", nested(levels), 400},
        {"payload text", wrapped(nested(levels)), 400},
        {"upload list", wrapped(R"({"UserID":)" + std::to_string(laptop.userId) +
                                R"(,"LastSyncTime":"1900-01-01T00:00:00","DeviceId":"L",)"
                                R"("ClientChanges":)" +
                                nested(levels) + "}"),
         400},
        {"unknown member of a row",
         wrapped(payloadText.substr(0, payloadText.find(R"("ClientChanges":[])")) +
                 R"("ClientChanges":[)" + rowWithJunk + "]," +
                 payloadText.substr(payloadText.find(R"("ClientReminders")"))),
         400},
        {"trivia body", R"({"targetDate":)" + nested(30'000) + "}", 400},
    };
    for (const auto& c : cases) {
        // The std::string is needed because == on two const char* would compare addresses, not
        // text.
        const Reply reply = post(c.what == std::string("trivia body") ? "GETDAILYCHAMP"
                                                                      : "SYNCDATABASE",
                                 c.body, laptop.token);
        EXPECT_EQ(reply.httpStatus, c.httpStatus) << c.what << ": " << reply.inner.dump();
    }
    EXPECT_TRUE(sync(laptop).ok());
}

} // namespace
