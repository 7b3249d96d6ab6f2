#include "server_fixture.h"

#include <future>

using namespace jotvale::server;
using namespace jotvale::server::testing;
using ::testing::UnorderedElementsAre;

namespace {

// Several server instances over one database, as a deployment behind a load balancer runs them:
// any instance must answer any request, and the devices must end up alike.
class InstancesTest : public ServerFixture {
protected:
    // What one device holds: every entry it made or received, by id.
    struct Journal {
        Device device;
        std::map<std::string, std::string> entries;

        void take(const Reply& reply) {
            for (const Json& row : reply.inner.at("serverChanges"))
                entries[row.at("AppUUID").get<std::string>()] = row.at("EntryContent");
        }
    };

    // Uploads the device's new entries and keeps what the reply brings.
    ::testing::AssertionResult syncJournal(Journal& journal, const std::vector<Json>& made) {
        Json upload = Json::array();
        for (const Json& row : made) {
            upload.push_back(row);
            journal.entries[row.at("AppUUID").get<std::string>()] = row.at("EntryContent");
        }
        const Reply reply = sync(journal.device, upload);
        if (!reply.ok())
            return ::testing::AssertionFailure() << reply.inner.dump();
        journal.take(reply);
        return ::testing::AssertionSuccess();
    }

    std::map<std::string, std::string> serverEntries(std::int64_t userId) {
        std::map<std::string, std::string> entries;
        storage().reading([&](StorageTransaction& tx) {
            for (const StoredRow& row : tx.rowsChangedAfter(userId, RowKind::Entry, -1))
                entries[row.id] = Json::parse(row.body).at("EntryContent");
        });
        return entries;
    }
};

TEST_F(InstancesTest, twoDevicesOnTwoInstancesConvergeWithOneConflictCopy) {
    Journal laptop{device("Ann", "Windows_LAPTOP"), {}};
    Journal desktop{device("Ann", "Windows_DESKTOP"), {}};
    desktop.device.port = addInstance();

    ASSERT_TRUE(syncJournal(laptop, {entry("100", "from laptop"), entry("101", "shared")}));
    ASSERT_TRUE(syncJournal(desktop, {entry("200", "from desktop")}));
    EXPECT_THAT(desktop.entries, ::testing::Contains(::testing::Key("100")));
    ASSERT_TRUE(syncJournal(laptop, {}));
    EXPECT_EQ(laptop.entries.at("200"), "from desktop");

    // Both edit the same entry, each through its own instance: the later upload becomes a copy.
    ASSERT_TRUE(syncJournal(laptop, {entry("101", "laptop's edit")}));
    ASSERT_TRUE(syncJournal(desktop, {entry("101", "desktop's edit")}));
    ASSERT_TRUE(syncJournal(laptop, {}));
    ASSERT_TRUE(syncJournal(desktop, {}));

    const auto server = serverEntries(laptop.device.userId);
    ASSERT_EQ(server.size(), 4u) << "100, 101, 200 and one conflict copy";
    EXPECT_EQ(server.at("101"), "laptop's edit");
    std::size_t copies = 0;
    for (const auto& [id, content] : server)
        if (content.find("Conflicting edit from Windows_DESKTOP") != std::string::npos &&
            content.find("desktop's edit") != std::string::npos)
            ++copies;
    EXPECT_EQ(copies, 1u);
    EXPECT_EQ(laptop.entries, server);
    EXPECT_EQ(desktop.entries, server);
}

// Twenty devices of one user sync at once through three instances, round after round. Then each
// syncs once more: every device must hold exactly the server's rows, so none was ever skipped.
TEST_F(InstancesTest, twentyDevicesSyncingAtOnceThroughThreeInstancesMissNothing) {
    constexpr int deviceCount = 20;
    constexpr int rounds = 5;
    const int ports[] = {0, addInstance(), addInstance()};
    std::vector<Journal> journals;
    for (int i = 0; i < deviceCount; ++i) {
        journals.push_back(Journal{device("Ann", "DEVICE_" + std::to_string(i)), {}});
        journals.back().device.port = ports[i % 3];
    }

    const auto work = [&](Journal& journal, int index) {
        for (int round = 0; round < rounds; ++round) {
            const std::string id = std::to_string(index) + "-" + std::to_string(round);
            EXPECT_TRUE(syncJournal(journal, {entry(id + "a", "a " + id), entry(id + "b", "b " + id)}));
        }
    };
    std::vector<std::future<void>> running;
    for (int i = 0; i < deviceCount; ++i)
        running.push_back(std::async(std::launch::async, work, std::ref(journals[i]), i));
    for (auto& r : running)
        r.get();

    for (Journal& journal : journals)
        ASSERT_TRUE(syncJournal(journal, {}));
    const auto server = serverEntries(journals.front().device.userId);
    ASSERT_EQ(server.size(), std::size_t{deviceCount * rounds * 2});
    for (const Journal& journal : journals)
        EXPECT_EQ(journal.entries, server) << journal.device.deviceId << " differs from the server";
}

} // namespace
