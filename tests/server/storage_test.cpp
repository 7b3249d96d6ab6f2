#include "sqlite_statement.h"
#include "sqlite_storage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <random>

using namespace jotvale::server;
using namespace std::chrono_literals;

namespace {

class SqliteStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() /
                  ("jotvale-storage-test-" + std::to_string(random()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string databasePath() const { return (folder_ / "server.db").string(); }

private:
    std::filesystem::path folder_;
};

TEST_F(SqliteStorageTest, commitsReachTheDiskBeforeTheyAreAnswered) {
    SqliteStorage storage(databasePath());
    EXPECT_TRUE(storage.commitsAreDurable());
}

TEST_F(SqliteStorageTest, readsRunBesideAWriteAndSeeWhatWasCommittedBeforeIt) {
    SqliteStorage storage(databasePath());
    storage.atomically([](StorageTransaction& tx) {
        const auto user = tx.insertUser("Ann", "ann", "a@example.org", "hash", 1);
        tx.insertSession(*user, "before", 2);
    });

    std::promise<void> writing;
    std::promise<void> finishWrite;
    auto writer = std::async(std::launch::async, [&] {
        storage.atomically([&](StorageTransaction& tx) {
            tx.insertSession(1, "during", 3);
            writing.set_value();
            finishWrite.get_future().wait();
        });
    });
    writing.get_future().wait();

    auto reader = std::async(std::launch::async, [&] {
        std::pair<bool, bool> found;
        storage.reading([&](StorageTransaction& tx) {
            found = {tx.findSession("before").has_value(), tx.findSession("during").has_value()};
        });
        return found;
    });
    const bool readWhileWriting = reader.wait_for(5s) == std::future_status::ready;
    finishWrite.set_value();
    writer.get();
    ASSERT_TRUE(readWhileWriting) << "the read waited for the write to end";
    const auto [before, during] = reader.get();
    EXPECT_TRUE(before);
    EXPECT_FALSE(during); // not committed yet when it read

    bool seenAfter = false;
    storage.reading([&](StorageTransaction& tx) { seenAfter = tx.findSession("during").has_value(); });
    EXPECT_TRUE(seenAfter);
    // The reading connection cannot write, whatever a caller tries.
    EXPECT_THROW(storage.reading([](StorageTransaction& tx) { tx.deleteSession(1); }),
                 StorageError);
}

} // namespace
