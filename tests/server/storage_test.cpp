#include "pg_storage.h"
#include "sqlite_statement.h"
#include "sqlite_storage.h"
#include "test_storage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <random>
#include <stdexcept>
#include <thread>

using namespace jotvale::server;
using namespace jotvale::server::testing;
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

// Over the store under test (SQLite or PostgreSQL).
class StorageTest : public ::testing::Test {
protected:
    TestDatabase database_;
    std::unique_ptr<Storage> opened_ = database_.open();
    Storage& storage = *opened_;
};

TEST_F(StorageTest, readsRunBesideAWriteAndSeeWhatWasCommittedBeforeIt) {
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

// A whole upload is looked up and written as one batch. Ids reach the lookup as one bound list
// (JSON text or an array literal), so ids that need escaping there must still find exactly their
// own row.
TEST_F(StorageTest, rowsAreLookedUpAndWrittenInBatchesPerUserAndKind) {
    const std::vector<std::string> ids = {
        "plain", "with \"quotes\"", "back\\slash", "line\nbreak", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x93\x93",
        "[\"not\",\"a list\"]", "{\"a\",\"b\"}", "{}", "NULL", "", "0", "00"};
    std::vector<std::string> bodies;
    for (std::size_t i = 0; i < ids.size(); ++i)
        bodies.push_back("{\"v\":\"" + std::to_string(i) + "\"}");
    storage.atomically([&](StorageTransaction& tx) {
        std::vector<RowWrite> rows;
        for (std::size_t i = 0; i < ids.size(); ++i)
            rows.push_back(RowWrite{ids[i], bodies[i], 10, 1, "LAPTOP"});
        // A second row with an id already in the batch replaces the first, as in order.
        rows.push_back(RowWrite{"plain", "{\"v\":\"last\"}", 11, 2, "DESKTOP"});
        tx.putRows(1, RowKind::Entry, rows);
        tx.putRows(2, RowKind::Entry, {RowWrite{"plain", "{\"v\":\"other user\"}", 12, 3, "X"}});
        tx.putRows(1, RowKind::Reminder, {RowWrite{"0", "{\"v\":\"reminder\"}", 13, 1, "L"}});
    });
    const std::vector<std::string_view> idViews(ids.begin(), ids.end());
    storage.reading([&](StorageTransaction& tx) {
        std::vector<std::string_view> asked = idViews;
        asked.push_back("missing");
        asked.push_back("plain"); // asked twice, found once
        const auto found = tx.findRows(1, RowKind::Entry, asked);
        ASSERT_EQ(found.size(), ids.size());
        for (std::size_t i = 1; i < ids.size(); ++i) {
            SCOPED_TRACE(ids[i]);
            ASSERT_TRUE(found.contains(ids[i]));
            EXPECT_EQ(found.at(ids[i]).id, ids[i]);
            EXPECT_EQ(found.at(ids[i]).body, "{\"v\":\"" + std::to_string(i) + "\"}");
        }
        const StoredRow& plain = found.at("plain");
        EXPECT_EQ(plain.body, "{\"v\":\"last\"}");
        EXPECT_EQ(plain.mark.stamp, 11);
        EXPECT_EQ(plain.mark.sessionId, 2);
        EXPECT_EQ(plain.mark.deviceId, "DESKTOP");

        EXPECT_TRUE(tx.findRows(1, RowKind::Entry, {}).empty());
        EXPECT_TRUE(tx.findRows(3, RowKind::Entry, idViews).empty());
        EXPECT_EQ(tx.findRows(2, RowKind::Entry, idViews).at("plain").body,
                  "{\"v\":\"other user\"}");
        const auto reminders = tx.findRows(1, RowKind::Reminder, idViews);
        ASSERT_EQ(reminders.size(), 1u);
        EXPECT_EQ(reminders.at("0").body, "{\"v\":\"reminder\"}");
        // The single-row lookup agrees with the batch.
        EXPECT_EQ(tx.findRow(1, RowKind::Entry, "line\nbreak")->body, found.at("line\nbreak").body);
    });
}

// Writes that arrive while another commits go together under one commit. Each runs in its own
// savepoint: one that fails is undone alone and only its caller hears of it; and nobody hears
// back before the commit holding their write has been made.
TEST_F(SqliteStorageTest, writesArrivingTogetherShareOneCommitAndFailAlone) {
    SqliteStorage storage(databasePath());
    storage.atomically([](StorageTransaction& tx) { tx.insertUser("Ann", "ann", "a", "h", 1); });
    storage.atomically([](StorageTransaction& tx) { tx.insertSession(1, "taken", 1); });

    enum class Outcome { Commits, Throws, BreaksAConstraint };
    const std::vector<Outcome> writers = {Outcome::Commits,
                                          Outcome::Commits,
                                          Outcome::Throws,
                                          Outcome::Commits,
                                          Outcome::BreaksAConstraint,
                                          Outcome::Commits,
                                          Outcome::Commits,
                                          Outcome::Commits};
    const auto tokenOf = [](std::size_t i) { return "writer " + std::to_string(i); };
    struct Heard {
        std::string error;
        std::uint64_t commitsDuringWork = 0;
        std::uint64_t commitsWhenAnswered = 0;
        bool visibleWhenAnswered = false;
    };
    std::vector<Heard> heard(writers.size());
    const auto write = [&](std::size_t i) {
        try {
            storage.atomically([&](StorageTransaction& tx) {
                heard[i].commitsDuringWork = storage.committedTransactions();
                tx.insertSession(1, tokenOf(i), 2);
                if (writers[i] == Outcome::Throws)
                    throw std::runtime_error("the work gave up");
                if (writers[i] == Outcome::BreaksAConstraint)
                    tx.insertSession(1, "taken", 2);
            });
        } catch (const std::exception& e) {
            heard[i].error = e.what();
        }
        heard[i].commitsWhenAnswered = storage.committedTransactions();
        storage.reading([&](StorageTransaction& tx) {
            heard[i].visibleWhenAnswered = tx.findSession(tokenOf(i)).has_value();
        });
    };

    // The first writer holds the writing connection until all the others wait for it.
    std::promise<void> firstInside;
    std::promise<void> othersWaiting;
    const std::uint64_t commitsBefore = storage.committedTransactions();
    auto first = std::async(std::launch::async, [&] {
        storage.atomically([&](StorageTransaction& tx) {
            tx.insertSession(1, "first", 2);
            firstInside.set_value();
            othersWaiting.get_future().wait();
        });
    });
    firstInside.get_future().wait();
    std::vector<std::future<void>> others;
    for (std::size_t i = 0; i < writers.size(); ++i)
        others.push_back(std::async(std::launch::async, write, i));
    for (int waited = 0; storage.waitingTransactions() < writers.size() && waited < 5000; ++waited)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(storage.waitingTransactions(), writers.size());
    othersWaiting.set_value();
    first.get();
    for (auto& other : others)
        other.get();

    // The first writer's commit, then one for all the others.
    EXPECT_EQ(storage.committedTransactions() - commitsBefore, 2u);
    for (std::size_t i = 0; i < writers.size(); ++i) {
        SCOPED_TRACE(tokenOf(i));
        const bool commits = writers[i] == Outcome::Commits;
        EXPECT_EQ(heard[i].error.empty(), commits) << heard[i].error;
        EXPECT_EQ(heard[i].visibleWhenAnswered, commits);
        EXPECT_GT(heard[i].commitsWhenAnswered, heard[i].commitsDuringWork);
    }
    EXPECT_EQ(heard[2].error, "the work gave up");
    EXPECT_NE(heard[4].error.find("UNIQUE"), std::string::npos) << heard[4].error;
    storage.reading([](StorageTransaction& tx) { EXPECT_TRUE(tx.findSession("first")); });
}

// The connection string may carry a password; what the server prints of it never does.
TEST(PostgresUrlTest, descriptionsAndConnectionErrorsNameHostAndDatabaseOnly) {
    struct Case {
        const char* url;
        const char* described;
    };
    const Case cases[] = {
        {"postgresql://jotvale:s3cr%40t@db.example.org:6543/journal",
         "postgresql db.example.org:6543/journal"},
        {"postgres://jotvale@127.0.0.1/journal?password=s3cr@t", "postgresql 127.0.0.1:5432/journal"},
        {"postgresql://jotvale:s3cr%40t@[::1]/j", "postgresql ::1:5432/j"},
        {"postgresql:///journal?host=/run/postgresql&port=5433",
         "postgresql /run/postgresql:5433/journal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_TRUE(isPostgresUrl(c.url));
        EXPECT_EQ(describePostgresUrl(c.url), c.described);
    }
    for (const char* file : {"server.db", "/var/lib/jotvale/postgresql.db", "postgresql:x.db"})
        EXPECT_FALSE(isPostgresUrl(file)) << file;

    // A bad escape, and an "@" left unescaped in the password (libpq would read "t@host" as
    // the host), are refused without quoting any of the password.
    for (const char* unreadable :
         {"postgresql://jotvale:s3cr%zzt@host/db", "postgresql://jotvale:s3cr@t@host/db",
          "postgresql://jotvale:s3cr@t@host:5432,other/db"}) {
        SCOPED_TRACE(unreadable);
        try {
            describePostgresUrl(unreadable);
            ADD_FAILURE() << "an unreadable connection string was accepted";
        } catch (const StorageError& e) {
            EXPECT_EQ(std::string(e.what()).find("s3cr"), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("t@host"), std::string::npos) << e.what();
        }
    }
    // Port 1 of this machine takes no connections.
    try {
        PgStorage storage("postgresql://jotvale:s3cr3tpw@127.0.0.1:1/journal");
        ADD_FAILURE() << "connected to nothing";
    } catch (const StorageError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("127.0.0.1:1/journal"), std::string::npos) << message;
        EXPECT_EQ(message.find("s3cr3tpw"), std::string::npos) << message;
    }
}
