/*
 * Counts how often MemoryReturn calls its release callback while the test thread reports large
 * bodies starting and ending. The tests check that one release follows a quiet spell after the
 * last body, that none comes while a body is still open, and that destroying the object does not
 * wait for a release that is due later. Checks for a release poll for up to five seconds, while
 * checks for no release sleep for several quiet spells first.
 */
#include "memory_return.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace jotvale::server;
using namespace std::chrono_literals;

namespace {

// The sleeps below are fractions or multiples of this, so they scale with it: the pause inside the
// burst is 300 / 6 = 50 ms, and the wait for an unwanted second release is 3 * 300 = 900 ms.
constexpr auto quiet = 300ms;
using Clock = std::chrono::steady_clock;

class MemoryReturnTest : public ::testing::Test {
protected:
    MemoryReturn memory{MemoryReturnSettings{quiet, [this] { ++releases; }}};
    std::atomic<int> releases{0};

    // Waits (a few seconds at most) for the releases to reach `expected`.
    bool releasedAtLeast(int expected) {
        for (auto end = std::chrono::steady_clock::now() + 5s;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(5ms))
            if (releases >= expected)
                return true;
        return false;
    }
};

TEST_F(MemoryReturnTest, memoryGoesBackOnceAQuietSpellFollowsALargeBody) {
    std::this_thread::sleep_for(3 * quiet);
    EXPECT_EQ(releases, 0) << "nothing to give back before any large body";

    memory.largeBodyStarted();
    const auto ended = Clock::now();
    memory.largeBodyEnded();
    // The count is copied before the clock is read again. If less than the quiet spell has passed
    // by then, the copy was certainly taken inside it and must be 0.
    const int atOnce = releases;
    if (Clock::now() - ended < quiet) // unless the machine held this thread up that long
        EXPECT_EQ(atOnce, 0) << "not at once: the next body may need the same memory";
    ASSERT_TRUE(releasedAtLeast(1));
    std::this_thread::sleep_for(3 * quiet);
    EXPECT_EQ(releases, 1) << "given back once, not again without another large body";

    memory.largeBodyStarted();
    memory.largeBodyEnded();
    ASSERT_TRUE(releasedAtLeast(2));
}

TEST_F(MemoryReturnTest, aBurstOfLargeBodiesIsFollowedByOneReturn) {
    // Bodies one after the other, each starting well within the quiet spell of the last.
    auto lastEnded = Clock::now();
    Clock::duration longestGap{};
    for (int i = 0; i < 6; ++i) {
        memory.largeBodyStarted();
        longestGap = std::max(longestGap, Clock::now() - lastEnded);
        memory.largeBodyEnded();
        lastEnded = Clock::now();
        std::this_thread::sleep_for(quiet / 6);
    }
    const int duringBurst = releases;
    // The pause after the sixth body has no next round to measure it, so it is measured here,
    // after the count was copied. A gap of 300 ms or more would make an early release legitimate,
    // so the test is skipped instead of failed.
    longestGap = std::max(longestGap, Clock::now() - lastEnded);
    if (longestGap >= quiet)
        GTEST_SKIP() << "the machine held this thread up longer than the quiet spell";
    EXPECT_EQ(duringBurst, 0);
    ASSERT_TRUE(releasedAtLeast(1));
    std::this_thread::sleep_for(3 * quiet);
    EXPECT_EQ(releases, 1);
}

TEST_F(MemoryReturnTest, nothingGoesBackWhileALargeBodyIsInWork) {
    memory.largeBodyStarted();
    // With two bodies started and one ended, one is still open, so even 4 * 300 = 1200 ms must
    // pass without a release.
    memory.largeBodyStarted();
    memory.largeBodyEnded();
    std::this_thread::sleep_for(4 * quiet);
    EXPECT_EQ(releases, 0) << "one body is still being worked on";
    memory.largeBodyEnded();
    ASSERT_TRUE(releasedAtLeast(1));
}

TEST(MemoryReturn, stopsWithoutWaitingForADueReturn) {
    std::atomic<int> releases{0};
    const auto start = std::chrono::steady_clock::now();
    {
        // With a quiet spell of one hour, the release is still far off when the closing brace
        // destroys the object. The destructor must return promptly and must not run the callback
        // on its way out.
        MemoryReturn memory(MemoryReturnSettings{std::chrono::hours(1), [&] { ++releases; }});
        memory.largeBodyStarted();
        memory.largeBodyEnded();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(releases, 0);
}

} // namespace
