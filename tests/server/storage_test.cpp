#include "sqlite_storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace jotvale::server;

namespace {

TEST(SqliteStorageTest, commitsReachTheDiskBeforeTheyAreAnswered) {
    std::random_device random;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("jotvale-storage-test-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    {
        SqliteStorage storage((folder / "server.db").string());
        EXPECT_TRUE(storage.commitsAreDurable());
    }
    std::filesystem::remove_all(folder);
}

} // namespace
