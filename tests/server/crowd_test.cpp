#include "server_fixture.h"

#include "accounts.h"
#include "admission_gate.h"
#include "credentials.h"
#include "login_throttle.h"

#include <httplib.h>

#include <sys/socket.h>
#include <unistd.h>

#include <future>

using namespace jotvale::server;
using namespace jotvale::server::testing;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

TEST(AdmissionGateTest, waitsInLineWhileThereIsRoomAndTurnsAwayBeyondIt) {
    AdmissionGate gate(1, 1);
    auto first = gate.enter();
    ASSERT_TRUE(first);
    auto second = std::async(std::launch::async, [&] { return gate.enter().has_value(); });
    while (gate.waiting() == 0)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(gate.enter()); // the one place is taken and the line of one is full
    EXPECT_EQ(second.wait_for(0ms), std::future_status::timeout);
    first.reset();
    EXPECT_TRUE(second.get());
    EXPECT_TRUE(gate.enter()); // every place was given back
}

TEST(AdmissionGateTest, withoutALineEveryCallerBeyondThePlacesIsTurnedAway) {
    AdmissionGate gate(2, 0);
    auto a = gate.enter();
    auto b = gate.enter();
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(gate.enter());
    b.reset();
    EXPECT_TRUE(gate.enter());
}

TEST(LoginThrottleTest, countsFailuresPerAddressAndPerAccountWithinTheWindow) {
    Micros now = 0;
    LoginThrottle throttle(LoginLimits{3, 5, 60'000'000}, [&] { return now; });
    // Three failures from one address, spread over two names: that address is refused for any
    // name, other addresses are not.
    throttle.failed("10.0.0.1", "ann");
    throttle.failed("10.0.0.1", "ann");
    throttle.failed("10.0.0.1", "nobody");
    const struct {
        const char* address;
        const char* name;
        bool allowed;
    } afterThree[] = {
        {"10.0.0.1", "ann", false},
        {"10.0.0.1", "bob", false},
        {"10.0.0.2", "ann", true},
        {"10.0.0.2", "nobody", true},
    };
    for (const auto& c : afterThree)
        EXPECT_EQ(throttle.allows(c.address, c.name), c.allowed) << c.address << " " << c.name;

    // Three more on "ann" from elsewhere reach the account's limit of five: "ann" is refused
    // everywhere.
    throttle.failed("10.0.0.2", "ann");
    throttle.failed("10.0.0.3", "ann");
    throttle.failed("10.0.0.3", "ann");
    EXPECT_FALSE(throttle.allows("10.0.0.4", "ann"));
    EXPECT_TRUE(throttle.allows("10.0.0.4", "bob"));

    // A failure is forgotten once the window has passed since it.
    now += 60'000'000;
    EXPECT_TRUE(throttle.allows("10.0.0.1", "ann"));
    EXPECT_TRUE(throttle.allows("10.0.0.4", "ann"));
}

TEST(PasswordHashingTest, aFullLineIsAnsweredBusyInsteadOfWaiting) {
    TestDatabase database;
    const auto opened = database.open();
    Storage& storage = *opened;
    PasswordHasher hasher(PasswordCost::minimum(), HashingLimits{1, 0});
    Accounts accounts(storage, hasher, [] { return Micros{1'740'823'200'000'000}; });
    const Json ann{{"Username", "Ann"}, {"Email", "ann@example.org"}, {"Password", "pw"}};
    accounts.registerUser(ann);

    auto held = hasher.admission().enter();
    ASSERT_TRUE(held);
    const Json attempts[] = {
        Json{{"Username", "Ann"}, {"Password", "pw"}},
        Json{{"Username", "Ann"}, {"Password", "wrong"}},
        Json{{"Username", "Nobody"}, {"Password", "pw"}},
    };
    for (const Json& attempt : attempts) {
        try {
            accounts.login(attempt, "10.0.0.1");
            ADD_FAILURE() << "answered while every hashing slot was taken: " << attempt.dump();
        } catch (const Refusal& e) {
            EXPECT_STREQ(e.what(), busyMessage) << attempt.dump();
        }
    }
    EXPECT_THROW(accounts.registerUser(Json{{"Username", "Bob"}, {"Email", "bob@example.org"},
                                            {"Password", "pw"}}),
                 ServerBusy);

    held.reset();
    // Busy answers counted as no failed login: the right password works at once.
    EXPECT_EQ(accounts.login(attempts[0], "10.0.0.1").value("status", ""), "SUCCESS");
}

class FailedLoginLimitTest : public ServerFixture {
protected:
    void configure(ServerSettings& settings) override {
        settings.logins = LoginLimits{3, 10, 60'000'000};
    }
};

TEST_F(FailedLoginLimitTest, anAddressPastItsFailuresIsRefusedAlikeForEveryName) {
    ASSERT_TRUE(registerUser("Ann", "right").ok());
    for (const char* name : {"Ann", "Ann", "Nobody"})
        EXPECT_EQ(login(name, "wrong").inner.value("message", ""), loginRefusedMessage);

    // Now even the right password is refused, with the same words as for a name that does not
    // exist.
    for (const char* name : {"Ann", "Nobody"}) {
        const Reply refused = login(name, name == std::string("Ann") ? "right" : "x");
        EXPECT_EQ(refused.httpStatus, 200);
        EXPECT_EQ(refused.inner.value("status", ""), "ERROR");
        EXPECT_EQ(refused.inner.value("message", ""), loginThrottledMessage) << name;
        EXPECT_FALSE(refused.inner.contains("token"));
    }

    advance(60'000'000);
    EXPECT_TRUE(login("Ann", "right").ok());
}

class SlowClientTest : public ServerFixture {
protected:
    void configure(ServerSettings& settings) override {
        settings.connections.workerThreads = 3;
        settings.connections.headTimeout = 300ms;
        settings.connections.bodyGrace = 200ms;
        settings.connections.bodyBytesPerSecond = 1024 * 1024;
        settings.connections.connectionsPerAddress = 2;
    }

    // Sends `text` one byte at a time, `gap` apart, until the server closes the connection.
    static bool dripUntilClosed(int socket, const std::string& text, std::chrono::milliseconds gap) {
        for (const char c : text) {
            if (::send(socket, &c, 1, MSG_NOSIGNAL) != 1)
                return true;
            bool closed = false;
            readUntilClosed(socket, gap, closed);
            if (closed)
                return true;
        }
        return false;
    }
};

TEST_F(SlowClientTest, aRequestHeadArrivingByTheDropIsCutOffAndOthersAreServed) {
    // Three workers, all taken by clients that send a byte every 50 ms: each byte comes well
    // within the read timeout, but the whole head takes far longer than it may.
    const std::string head = "POST /MobileSync.aspx/USERLOGIN HTTP/1.1\r\nHost: x\r\n" +
                             std::string(200, 'X') + ": y\r\n\r\n";
    std::vector<std::future<bool>> drips;
    std::vector<int> sockets;
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
        const int socket = connectFrom(from);
        ASSERT_GE(socket, 0) << from;
        sockets.push_back(socket);
        drips.push_back(std::async(std::launch::async,
                                   [socket, &head] { return dripUntilClosed(socket, head, 50ms); }));
    }
    for (auto& drip : drips)
        EXPECT_TRUE(drip.get()) << "a slow head was read to its end";
    for (const int socket : sockets)
        ::close(socket);
    EXPECT_TRUE(registerUser("Ann", "pw").ok());
}

TEST_F(SlowClientTest, anAddressHoldsOnlyItsShareOfConnections) {
    // A head timeout this long would stall everyone if one address could take every worker.
    std::vector<int> held;
    std::size_t closedAtOnce = 0;
    for (int i = 0; i < 6; ++i) {
        const int socket = connectFrom("127.0.0.2");
        ASSERT_GE(socket, 0);
        held.push_back(socket);
    }
    for (const int socket : held) {
        bool closed = false;
        readUntilClosed(socket, 100ms, closed);
        closedAtOnce += closed;
    }
    EXPECT_EQ(closedAtOnce, 4u);
    // Another address still finds a worker.
    httplib::Client client("127.0.0.1", port());
    client.set_read_timeout(2, 0);
    auto reply = client.Post("/MobileSync.aspx/GETDAILYCHAMP", R"({"targetDate":"2025-03-01"})",
                             "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    for (const int socket : held)
        ::close(socket);
}

TEST_F(SlowClientTest, aBodyFarBehindPaceIsAnswered408AndTheConnectionClosed) {
    const int socket = connectFrom("127.0.0.2");
    ASSERT_GE(socket, 0);
    const std::string head = "POST /MobileSync.aspx/USERLOGIN HTTP/1.1\r\nHost: x\r\n"
                             "Content-Length: 1000\r\n\r\n{";
    ASSERT_EQ(::send(socket, head.data(), head.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(head.size()));
    bool closed = false;
    std::string reply;
    for (int i = 0; i < 40 && !closed; ++i) {
        ::send(socket, " ", 1, MSG_NOSIGNAL);
        reply += readUntilClosed(socket, 50ms, closed);
    }
    ::close(socket);
    EXPECT_TRUE(closed);
    EXPECT_THAT(reply, StartsWith("HTTP/1.1 408"));
    EXPECT_THAT(reply, HasSubstr("took too long"));
}

} // namespace
