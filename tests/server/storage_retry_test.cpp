#include "accounts.h"
#include "credentials.h"
#include "sync_service.h"
#include "test_storage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace jotvale::server;
using namespace jotvale::server::testing;
using ::testing::UnorderedElementsAre;

namespace {

// A store that, like PostgreSQL after a deadlock, throws away the first attempt of every
// transaction and runs its work a second time.
class RunsEverythingTwice : public Storage {
public:
    explicit RunsEverythingTwice(Storage& inner)
        : inner_(inner) {}

    void atomically(const std::function<void(StorageTransaction&)>& work) override {
        struct Undone {};
        try {
            inner_.atomically([&](StorageTransaction& tx) {
                work(tx);
                throw Undone{};
            });
        } catch (const Undone&) {
            inner_.atomically(work);
        }
    }
    void reading(const std::function<void(StorageTransaction&)>& work) override {
        inner_.reading(work);
    }

private:
    Storage& inner_;
};

std::vector<std::string> entryIds(const Json& reply) {
    std::vector<std::string> ids;
    for (const Json& row : reply.at("serverChanges"))
        ids.push_back(row.at("AppUUID").get<std::string>());
    return ids;
}

// The reply is that of the run that counts, never the runs before it added together.
TEST(StorageRetryTest, aSyncRunAgainAnswersOnceWithTheRowsOfTheLastRun) {
    TestDatabase database;
    const auto opened = database.open();
    RunsEverythingTwice storage(*opened);
    const Micros now = 1'740'823'200'000'000;
    PasswordHasher hasher(PasswordCost::minimum());
    Accounts accounts(storage, hasher, [&] { return now; });
    SyncService service(storage, accounts, [&] { return now; });

    const Json session = accounts.registerUser(
        Json{{"Username", "Ann"}, {"Email", "ann@example.org"}, {"Password", "pw"}});
    const std::int64_t user = session.at("userId");
    const std::string token = session.at("token");
    const auto syncFrom = [&](const std::string& deviceId, Json entries) {
        SyncFacts facts;
        const Json payload{{"UserID", user},
                           {"LastSyncTime", "1900-01-01T00:00:00"},
                           {"DeviceId", deviceId},
                           {"ClientChanges", std::move(entries)}};
        return Json::parse(service.sync(payload.dump(), token, facts));
    };

    Json entry{{"AppUUID", "100"}, {"EntryContent", "first"}, {"EntryDate", "2025-03-01 09:00:00"}};
    const Json upload = syncFrom("LAPTOP", Json::array({entry}));
    EXPECT_EQ(upload.at("status"), "SUCCESS");
    EXPECT_TRUE(upload.at("serverChanges").empty());

    const Json other = syncFrom("DESKTOP", Json::array());
    EXPECT_THAT(entryIds(other), UnorderedElementsAre("100"));
    for (const char* list : {"serverReminders", "serverUrls", "serverNotebooks"})
        EXPECT_TRUE(other.at(list).empty()) << list;
    // One stored version, no revision left by the undone attempt.
    opened->reading([&](StorageTransaction& tx) {
        EXPECT_EQ(tx.rowsChangedAfter(user, RowKind::Entry, 0).size(), 1u);
        EXPECT_TRUE(tx.entryRevisions(user, "100").empty());
    });
}

// Two transactions that lock the same rows in opposite orders: PostgreSQL ends one of them, and
// the store runs it again, so both land, each once.
TEST(StorageRetryTest, aTransactionEndedForADeadlockRunsAgainAndLandsOnce) {
    TestDatabase database;
    if (database.backend() != Backend::Postgres)
        GTEST_SKIP() << "one transaction at a time never deadlocks";
    const auto first = database.open();
    const auto second = database.open();
    first->atomically([](StorageTransaction& tx) {
        tx.setMetaValue("a", 0);
        tx.setMetaValue("b", 0);
    });

    std::promise<void> firstHolds, secondHolds;
    std::shared_future<void> firstHeld = firstHolds.get_future().share();
    std::shared_future<void> secondHeld = secondHolds.get_future().share();
    std::atomic<int> runs{0};
    const auto crosswise = [&](Storage& storage, const char* mine, const char* theirs,
                               std::promise<void>& holding, std::shared_future<void> other,
                               const std::string& rowId) {
        bool firstRun = true;
        storage.atomically([&](StorageTransaction& tx) {
            ++runs;
            tx.setMetaValue(mine, 1);
            if (firstRun) {
                firstRun = false;
                holding.set_value();
                other.wait();
            }
            tx.setMetaValue(theirs, 1);
            tx.putRows(1, RowKind::Entry, {RowWrite{rowId, "{}", runs, 0, ""}});
        });
    };
    auto one = std::async(std::launch::async, [&] {
        crosswise(*first, "a", "b", firstHolds, secondHeld, "one");
    });
    auto two = std::async(std::launch::async, [&] {
        crosswise(*second, "b", "a", secondHolds, firstHeld, "two");
    });
    EXPECT_NO_THROW(one.get());
    EXPECT_NO_THROW(two.get());
    // At least one of them ran again; a rerun may meet the other again before it ends, and is
    // then ended and run once more.
    EXPECT_GE(runs.load(), 3);

    first->reading([](StorageTransaction& tx) {
        std::vector<std::string> ids;
        for (const StoredRow& row : tx.rowsChangedAfter(1, RowKind::Entry, -1))
            ids.push_back(row.id);
        EXPECT_THAT(ids, UnorderedElementsAre("one", "two"));
        EXPECT_EQ(tx.metaValue("a"), 1);
        EXPECT_EQ(tx.metaValue("b"), 1);
    });
}

} // namespace
