// Short seeded runs of the many-device sync fuzzer; the long runs go through scripts/sync-fuzz.

#include "syncfuzz/sync_fuzzer.h"

#include <gtest/gtest.h>

namespace {

struct ShortRun {
    std::uint64_t seed;
    int devices;
    int steps;
};

class SyncFuzzShortRun : public ::testing::TestWithParam<ShortRun> {};

TEST_P(SyncFuzzShortRun, everyInvariantHoldsForTheWholeRun) {
    const ShortRun run = GetParam();
    syncfuzz::FuzzOptions options;
    options.seed = run.seed;
    options.devices = run.devices;
    options.steps = run.steps;
    const syncfuzz::FuzzReport report = syncfuzz::runSyncFuzz(options);
    EXPECT_TRUE(report.faults.isEmpty()) << report.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(report.steps, run.steps);
    // The run did sync and change things, so the checks had something to look at.
    EXPECT_GT(report.syncs, 0);
    EXPECT_GT(report.entries, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SyncFuzzShortRun,
                         ::testing::Values(ShortRun{1, 2, 150}, ShortRun{2, 3, 150},
                                           ShortRun{3, 4, 150}),
                         [](const ::testing::TestParamInfo<ShortRun>& info) {
                             return "seed" + std::to_string(info.param.seed) + "_" +
                                    std::to_string(info.param.devices) + "devices";
                         });

} // namespace
