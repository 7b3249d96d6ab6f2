#include "server_fixture.h"

#include "sync_service.h"

using namespace jotvale::server;
using namespace jotvale::server::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

class SyncConflictTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        laptop = device("Ann", "Windows_LAPTOP");
        desktop = device("Ann", "Windows_DESKTOP");
        ASSERT_TRUE(
            sync(laptop, Json::array({entry("100", "original", "2025-02-28 08:15:00")})).ok());
        ASSERT_TRUE(sync(desktop).ok());
    }

    std::optional<StoredRow> stored(const std::string& id) {
        std::optional<StoredRow> row;
        storage().atomically(
            [&](StorageTransaction& tx) { row = tx.findRow(laptop.userId, RowKind::Entry, id); });
        return row;
    }

    Device laptop, desktop;
};

// An upload may name one entry more than once; each later copy is judged against what the
// earlier ones left, and each conflict copy gets an id of its own.
TEST_F(SyncConflictTest, anEntryUploadedTwiceInOneSyncIsJudgedInOrder) {
    ASSERT_TRUE(sync(laptop, Json::array({entry("100", "laptop edit")})).ok());
    const Reply reply = sync(desktop, Json::array({entry("100", "desktop one"),
                                                   entry("100", "desktop two"),
                                                   entry("200", "new one"), entry("200", "new two")}));
    ASSERT_TRUE(reply.ok()) << reply.inner.dump();
    const Json& changes = reply.inner["serverChanges"];
    // Each conflict comes back as the kept version and the copy.
    ASSERT_EQ(changes.size(), 4u) << changes.dump();
    for (const std::size_t kept : {0u, 2u}) {
        EXPECT_EQ(changes[kept]["AppUUID"], "100");
        EXPECT_EQ(changes[kept]["EntryContent"], "laptop edit");
    }
    const std::string firstCopy = changes[1]["AppUUID"];
    const std::string secondCopy = changes[3]["AppUUID"];
    EXPECT_NE(firstCopy, secondCopy);
    ASSERT_TRUE(stored(firstCopy));
    ASSERT_TRUE(stored(secondCopy));
    const std::string firstContent = Json::parse(stored(firstCopy)->body)["EntryContent"];
    const std::string secondContent = Json::parse(stored(secondCopy)->body)["EntryContent"];
    EXPECT_TRUE(firstContent.ends_with("\ndesktop one")) << firstContent;
    EXPECT_TRUE(secondContent.ends_with("\ndesktop two")) << secondContent;
    EXPECT_EQ(Json::parse(stored("100")->body)["EntryContent"], "laptop edit");

    // A new entry named twice: the later version is kept and the earlier one is a revision.
    EXPECT_EQ(Json::parse(stored("200")->body)["EntryContent"], "new two");
    std::vector<StoredRow> revisions;
    storage().atomically(
        [&](StorageTransaction& tx) { revisions = tx.entryRevisions(laptop.userId, "200"); });
    ASSERT_EQ(revisions.size(), 1u);
    EXPECT_EQ(Json::parse(revisions[0].body)["EntryContent"], "new one");
    EXPECT_EQ(revisions[0].mark.deviceId, "Windows_DESKTOP");

    const Reply laptopNext = sync(laptop);
    ASSERT_TRUE(laptopNext.ok());
    EXPECT_THAT(ids(laptopNext.inner["serverChanges"]),
                UnorderedElementsAre(firstCopy, secondCopy, "200"));
}

TEST_F(SyncConflictTest, concurrentEditsKeepBothVersions) {
    ASSERT_TRUE(
        sync(laptop, Json::array({entry("100", "laptop edit", "2025-02-28 08:15:00")})).ok());

    // The desktop edited the same entry before hearing of the laptop's edit.
    const Reply reply =
        sync(desktop, Json::array({entry("100", "desktop edit", "2025-02-28 08:15:00")}));
    ASSERT_TRUE(reply.ok()) << reply.inner.dump();
    const Json& changes = reply.inner["serverChanges"];
    ASSERT_EQ(changes.size(), 2u) << changes.dump();
    EXPECT_EQ(changes[0]["AppUUID"], "100");
    EXPECT_EQ(changes[0]["EntryContent"], "laptop edit");

    const Json& copy = changes[1];
    const std::string copyId = copy["AppUUID"];
    EXPECT_NE(copyId, "100");
    EXPECT_EQ(copy["EntryDate"], "2025-02-28 08:15:00");
    const std::string content = copy["EntryContent"];
    const auto lineEnd = content.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    EXPECT_NE(content.substr(0, lineEnd).find("Conflicting edit from Windows_DESKTOP"),
              std::string::npos)
        << content;
    EXPECT_EQ(content.substr(lineEnd + 1), "desktop edit");

    // The server kept the laptop's version, and the laptop learns of the copy on its next sync.
    EXPECT_EQ(Json::parse(stored("100")->body)["EntryContent"], "laptop edit");
    const Reply laptopNext = sync(laptop);
    ASSERT_TRUE(laptopNext.ok());
    EXPECT_THAT(ids(laptopNext.inner["serverChanges"]), ElementsAre(copyId));
}

TEST_F(SyncConflictTest, anEditMadeAfterReceivingTheOtherVersionSimplyReplacesIt) {
    ASSERT_TRUE(sync(laptop, Json::array({entry("100", "laptop edit")})).ok());
    const Reply seen = sync(desktop);
    ASSERT_TRUE(seen.ok());
    ASSERT_THAT(ids(seen.inner["serverChanges"]), ElementsAre("100"));

    const Reply reply = sync(desktop, Json::array({entry("100", "desktop edit")}));
    ASSERT_TRUE(reply.ok());
    EXPECT_THAT(reply.inner["serverChanges"], IsEmpty());
    EXPECT_EQ(Json::parse(stored("100")->body)["EntryContent"], "desktop edit");
}

TEST_F(SyncConflictTest, aLostReplyDoesNotCountAsSeen) {
    ASSERT_TRUE(sync(laptop, Json::array({entry("100", "laptop edit")})).ok());
    // The desktop's request reaches the server but the reply never arrives: the device keeps its
    // old "LastSyncTime" and never saw the laptop's edit.
    const std::string before = desktop.lastSyncTime;
    ASSERT_TRUE(sync(desktop).ok());
    desktop.lastSyncTime = before;

    const Reply reply = sync(desktop, Json::array({entry("100", "desktop edit")}));
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply.inner["serverChanges"].size(), 2u) << reply.inner.dump();
    EXPECT_EQ(Json::parse(stored("100")->body)["EntryContent"], "laptop edit");
}

TEST_F(SyncConflictTest, loggingOutAndInOnTheSameDeviceIsNoConflict) {
    // The laptop wrote the entry last; its owner logs out and in again with an edit not yet sent.
    // The device noted its sync time as the exchange began, a moment before the server's stamp.
    Device again = device("Ann", "Windows_LAPTOP");
    ASSERT_NE(again.token, laptop.token);
    again.lastSyncTime = formatUtcTime(parseUtcTime(laptop.lastSyncTime).value() - 1'000'000);

    const Reply reply = sync(again, Json::array({entry("100", "edited while logged out")}));
    ASSERT_TRUE(reply.ok()) << reply.inner.dump();
    EXPECT_THAT(reply.inner["serverChanges"], IsEmpty());
    EXPECT_EQ(Json::parse(stored("100")->body)["EntryContent"], "edited while logged out");

    // The desktop, which saw only the original, still gets a conflict copy for its own edit.
    const Reply desktopReply = sync(desktop, Json::array({entry("100", "desktop edit")}));
    ASSERT_TRUE(desktopReply.ok());
    EXPECT_EQ(desktopReply.inner["serverChanges"].size(), 2u) << desktopReply.inner.dump();
}

TEST_F(SyncConflictTest, theSameEditFromBothSidesIsNoConflict) {
    ASSERT_TRUE(sync(laptop, Json::array({entry("100", "same words")})).ok());
    const Reply reply = sync(desktop, Json::array({entry("100", "same words")}));
    ASSERT_TRUE(reply.ok());
    EXPECT_THAT(reply.inner["serverChanges"], IsEmpty());
}

TEST(ConflictNote, goesFirstInPlainTextAndDeltaDocumentsAlike) {
    const std::string note = "NOTE";
    const struct {
        const char* content;
        const char* expected;
    } cases[] = {
        {"plain words", "NOTE\nplain words"},
        {"", "NOTE\n"},
        {R"([{"insert":"Hello\n"}])", R"([{"insert":"NOTE\n"},{"insert":"Hello\n"}])"},
        {R"( [{"insert":"x","attributes":{"bold":true}},{"insert":"\n"}])",
         R"([{"insert":"NOTE\n"},{"insert":"x","attributes":{"bold":true}},{"insert":"\n"}])"},
        // Not a document: text that merely starts with a bracket, and the empty array.
        {"[Alarm: 09:00] call", "NOTE\n[Alarm: 09:00] call"},
        {"[]", "NOTE\n[]"},
        {R"([1,2])", "NOTE\n[1,2]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withConflictNote(c.content, note), c.expected) << c.content;
}

} // namespace
