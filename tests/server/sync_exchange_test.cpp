#include "server_fixture.h"

#include "sync_service.h"

using namespace jotvale::server;
using namespace jotvale::server::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

class SyncExchangeTest : public ServerFixture {};

Json reminder(const std::string& id) {
    return Json{{"ReminderID", id}, {"Title", "Dentist"}, {"Hour", 9}, {"TargetYear", 2025}};
}
Json link(const std::string& id) {
    return Json{{"UrlID", id}, {"Title", "News"}, {"Url", "https://example.org"}};
}
Json notebook(const std::string& id) {
    return Json{{"NotebookID", id}, {"Name", "Work"}, {"QueryPayload", "{}"}, {"SortOrder", 2}};
}

TEST_F(SyncExchangeTest, rowsOfEveryKindReachTheUsersOtherDevicesOnly) {
    Device laptop = device("Ann", "Windows_LAPTOP");
    Device desktop = device("Ann", "Windows_DESKTOP");
    Device stranger = device("Bob", "Windows_BOB");

    const Reply upload = sync(laptop, Json::array({entry("100", "first"), entry("101", "second")}),
                              Json::array({reminder("r1")}), Json::array({link("u1")}),
                              Json::array({notebook("n1")}));
    ASSERT_TRUE(upload.ok()) << upload.inner.dump();

    const Reply received = sync(desktop);
    ASSERT_TRUE(received.ok());
    EXPECT_THAT(ids(received.inner["serverChanges"]), UnorderedElementsAre("100", "101"));
    EXPECT_THAT(ids(received.inner["serverReminders"], "ReminderID"), ElementsAre("r1"));
    EXPECT_THAT(ids(received.inner["serverUrls"], "UrlID"), ElementsAre("u1"));
    EXPECT_THAT(ids(received.inner["serverNotebooks"], "NotebookID"), ElementsAre("n1"));
    // A row travels with every member of its kind, missing ones filled with their defaults.
    const Json& r = received.inner["serverReminders"][0];
    EXPECT_EQ(r["TargetYear"], 2025);
    EXPECT_TRUE(r["TargetMonth"].is_null());
    EXPECT_EQ(r["ShowOnCalendar"], 1);
    EXPECT_EQ(r["IsActive"], 1);
    EXPECT_EQ(r["SyncFlags"], "000000000000000");
    EXPECT_EQ(received.inner["serverChanges"][0], entry("100", "first"));

    const Reply foreign = sync(stranger);
    ASSERT_TRUE(foreign.ok());
    for (const char* list : {"serverChanges", "serverReminders", "serverUrls", "serverNotebooks"})
        EXPECT_THAT(foreign.inner[list], IsEmpty()) << list;
}

TEST_F(SyncExchangeTest, replyNeverEchoesWhatTheSameRequestUploaded) {
    Device laptop = device("Ann", "Windows_LAPTOP");
    Device desktop = device("Ann", "Windows_DESKTOP");
    ASSERT_TRUE(sync(desktop, Json::array({entry("200", "from desktop")})).ok());

    // Asking from the very beginning still leaves out the rows of this request.
    const Reply reply = sync(laptop, Json::array({entry("100", "mine"), entry("101", "mine too")}),
                             Json::array({reminder("r1")}), Json::array({link("u1")}),
                             Json::array({notebook("n1")}));
    ASSERT_TRUE(reply.ok());
    EXPECT_THAT(ids(reply.inner["serverChanges"]), ElementsAre("200"));
    EXPECT_THAT(reply.inner["serverReminders"], IsEmpty());
    EXPECT_THAT(reply.inner["serverUrls"], IsEmpty());
    EXPECT_THAT(reply.inner["serverNotebooks"], IsEmpty());
}

TEST_F(SyncExchangeTest, ownEarlierUploadsComeBackOnlyToADeviceStartingAfresh) {
    Device laptop = device("Ann", "Windows_LAPTOP");
    ASSERT_TRUE(sync(laptop, Json::array({entry("100", "mine")})).ok());

    const Reply next = sync(laptop);
    ASSERT_TRUE(next.ok());
    EXPECT_THAT(next.inner["serverChanges"], IsEmpty());

    laptop.lastSyncTime = "1900-01-01T00:00:00"; // a wiped device
    const Reply afresh = sync(laptop);
    ASSERT_TRUE(afresh.ok());
    EXPECT_THAT(ids(afresh.inner["serverChanges"]), ElementsAre("100"));
}

TEST_F(SyncExchangeTest, changesSlightlyBeforeTheDevicesLastSyncTimeAreSentAgain) {
    Device laptop = device("Ann", "Windows_LAPTOP");
    Device desktop = device("Ann", "Windows_DESKTOP");
    ASSERT_TRUE(sync(laptop, Json::array({entry("100", "written now")})).ok());

    // The desktop's clock runs two minutes ahead of the server's.
    desktop.lastSyncTime = formatUtcTime(startTime + 2 * 60 * 1'000'000);
    const Reply reply = sync(desktop);
    ASSERT_TRUE(reply.ok());
    EXPECT_THAT(ids(reply.inner["serverChanges"]), ElementsAre("100"));

    // Changes older than the margin are not sent to a device that last synced after them.
    advance(2 * SyncService::resendMargin);
    Device late = device("Ann", "Windows_LATE");
    late.lastSyncTime = formatUtcTime(startTime + 2 * SyncService::resendMargin);
    const Reply none = sync(late);
    ASSERT_TRUE(none.ok());
    EXPECT_THAT(none.inner["serverChanges"], IsEmpty());
}

// A device whose clock leads the server's, by seconds or by decades, still receives every change
// made by others after it last synced, and its uploads during that lead do not silently overwrite
// them.
TEST_F(SyncExchangeTest, aDeviceClockAheadOfTheServerNeverHidesOthersChanges) {
    const Micros second = 1'000'000;
    const Micros year = 365LL * 86'400 * second;
    for (const Micros lead : {10 * second, 30 * year}) {
        const std::string tag = std::to_string(lead);
        Device laptop = device("Ann", "LAPTOP-" + tag);
        Device ahead = device("Ann", "AHEAD-" + tag);
        ASSERT_TRUE(sync(laptop, Json::array({entry("shared-" + tag, "v1")})).ok());
        // The device writes down its own clock's time after each completed sync; the server meets
        // it for the first time with such a time.
        const auto syncAhead = [&](const Json& entries) {
            Reply reply = sync(ahead, entries);
            if (reply.ok())
                ahead.lastSyncTime =
                    formatUtcTime(parseUtcTime(ahead.lastSyncTime).value() + lead);
            return reply;
        };
        ahead.lastSyncTime = formatUtcTime(parseUtcTime(laptop.lastSyncTime).value() + lead);
        ASSERT_TRUE(syncAhead(Json::array()).ok());

        // Within the lead, the laptop adds an entry and edits the shared one.
        ASSERT_TRUE(sync(laptop, Json::array({entry("new-" + tag, "made in the lead"),
                                              entry("shared-" + tag, "laptop v2")}))
                        .ok());
        const Reply first = syncAhead(Json::array({entry("shared-" + tag, "ahead v2")}));
        ASSERT_TRUE(first.ok());
        EXPECT_THAT(ids(first.inner["serverChanges"]),
                    ::testing::IsSupersetOf({"new-" + tag, "shared-" + tag}))
            << "lead " << lead;
        // The laptop's edit stays and the device's edit comes back as a conflict copy.
        EXPECT_EQ(first.inner["serverChanges"].size(), 3u) << first.inner.dump();

        ASSERT_TRUE(sync(laptop, Json::array({entry("later-" + tag, "after")})).ok());
        const Reply next = syncAhead(Json::array());
        ASSERT_TRUE(next.ok());
        EXPECT_THAT(ids(next.inner["serverChanges"]), ElementsAre("later-" + tag))
            << "lead " << lead;
    }
}

TEST_F(SyncExchangeTest, overlappingRequestsAreTrustedOnlyUpToTheEarliestReply) {
    Device laptop = device("Ann", "Windows_LAPTOP");
    Device desktop = device("Ann", "Windows_DESKTOP");
    ASSERT_TRUE(sync(desktop).ok());

    // The desktop starts two syncs with the same "LastSyncTime"; the laptop's entry lands between
    // them, and only the first reply ever reaches the desktop.
    const Json same =
        syncPayload(desktop, Json::array(), Json::array(), Json::array(), Json::array());
    const Reply first = call("SYNCDATABASE", "syncPayloadJson", same, desktop.token);
    ASSERT_TRUE(first.ok());
    EXPECT_THAT(first.inner["serverChanges"], IsEmpty());
    advance(1'000'000);
    ASSERT_TRUE(sync(laptop, Json::array({entry("100", "between the two")})).ok());
    ASSERT_TRUE(call("SYNCDATABASE", "syncPayloadJson", same, desktop.token).ok()); // lost
    desktop.lastSyncTime = formatUtcTime(startTime + 1'000'000);

    const Reply next = sync(desktop);
    ASSERT_TRUE(next.ok());
    EXPECT_THAT(ids(next.inner["serverChanges"]), ElementsAre("100"));
}

TEST_F(SyncExchangeTest, overwrittenEntryVersionsAreKeptAsRevisions) {
    Device laptop = device("Ann", "Windows_LAPTOP");
    ASSERT_TRUE(sync(laptop, Json::array({entry("100", "v1")})).ok());
    ASSERT_TRUE(sync(laptop, Json::array({entry("100", "v2")})).ok());
    ASSERT_TRUE(sync(laptop, Json::array({entry("100", "v2")})).ok()); // unchanged: no revision
    ASSERT_TRUE(sync(laptop, Json::array({entry("100", "v3")})).ok());

    std::vector<StoredRow> revisions;
    std::optional<StoredRow> current;
    storage().atomically([&](StorageTransaction& tx) {
        revisions = tx.entryRevisions(laptop.userId, "100");
        current = tx.findRow(laptop.userId, RowKind::Entry, "100");
    });
    ASSERT_EQ(revisions.size(), 2u);
    EXPECT_EQ(Json::parse(revisions[0].body)["EntryContent"], "v1");
    EXPECT_EQ(Json::parse(revisions[1].body)["EntryContent"], "v2");
    ASSERT_TRUE(current);
    EXPECT_EQ(Json::parse(current->body)["EntryContent"], "v3");
}

TEST_F(SyncExchangeTest, syncWithoutTheUsersOwnSessionIsRefused) {
    Device ann = device("Ann", "Windows_A");
    Device bob = device("Bob", "Windows_B");
    ASSERT_TRUE(sync(ann, Json::array({entry("100", "Ann's diary")})).ok());

    const struct {
        const char* what;
        std::optional<std::string> token;
        const char* message;
    } cases[] = {
        {"no token", std::nullopt, "Please log in again: this request carries no session token."},
        {"another user's token", bob.token, "This session belongs to another account."},
        {"made-up token", std::string(64, 'a'),
         "Please log in again: the session token is not valid."},
        {"malformed token", std::string("not-a-token"),
         "Please log in again: the session token is not valid."},
    };
    for (const auto& c : cases) {
        Device intruder = ann;
        intruder.token = c.token.value_or("");
        const Reply reply =
            c.token ? call("SYNCDATABASE", "syncPayloadJson",
                           syncPayload(intruder, Json::array({entry("100", "overwritten!")}),
                                       Json::array(), Json::array(), Json::array()),
                           *c.token)
                    : call("SYNCDATABASE", "syncPayloadJson",
                           syncPayload(intruder, Json::array({entry("100", "overwritten!")}),
                                       Json::array(), Json::array(), Json::array()));
        EXPECT_EQ(reply.httpStatus, 200) << c.what;
        EXPECT_EQ(reply.inner["status"], "ERROR") << c.what;
        EXPECT_EQ(reply.inner["message"], c.message) << c.what;
        EXPECT_FALSE(reply.inner.contains("serverChanges")) << c.what;
    }
    Device annAgain = device("Ann", "Windows_A2");
    const Reply check = sync(annAgain);
    ASSERT_TRUE(check.ok());
    ASSERT_EQ(check.inner["serverChanges"].size(), 1u);
    EXPECT_EQ(check.inner["serverChanges"][0]["EntryContent"], "Ann's diary");
}

} // namespace
