// Short seeded runs of the many-device sync fuzzer; the long runs go through scripts/sync-fuzz.

#include "syncfuzz/sync_fuzzer.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

struct ShortRun {
    std::uint64_t seed;
    int devices;
    int steps;
};

// The server and the devices sync every write to disk; in memory a run takes a fraction of the
// time, so the files go to /dev/shm where there is one.
class SyncFuzzShortRun : public ::testing::TestWithParam<ShortRun> {
protected:
    void SetUp() override {
        m_temp = qgetenv("TMPDIR");
        if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
            qputenv("TMPDIR", "/dev/shm");
    }
    void TearDown() override {
        if (m_temp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_temp);
    }

private:
    QByteArray m_temp;
};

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
                         ::testing::Values(ShortRun{1, 2, 120}, ShortRun{2, 3, 120},
                                           ShortRun{3, 4, 120}),
                         [](const ::testing::TestParamInfo<ShortRun>& info) {
                             return "seed" + std::to_string(info.param.seed) + "_" +
                                    std::to_string(info.param.devices) + "devices";
                         });

} // namespace

// Faults the fuzzer found, each replayed with two devices.
#include "support/console_capture.h"
#include "support/in_process_server.h"
#include "support/run_task.h"
#include "syncfuzz/fuzz_device.h"

#include <functional>

namespace {

using syncfuzz::FuzzDevice;

QString delta(const QString& text) {
    return QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(text);
}

class SyncFuzzFindings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        const QDateTime start(QDate(2026, 6, 1), QTime(8, 0), Qt::UTC);
        a = std::make_unique<FuzzDevice>(0, server.baseUrl(), start);
        b = std::make_unique<FuzzDevice>(1, server.baseUrl(), start.addSecs(7));
        ASSERT_EQ(a->registerAs(QStringLiteral("ann"), QStringLiteral("pw of ann")), QString());
        ASSERT_EQ(b->logIn(QStringLiteral("ann"), QStringLiteral("pw of ann")), QString());
    }
    void TearDown() override {
        a.reset();
        b.reset();
        server.stop();
    }

    // Each sync a few seconds after the last: a device names its sync by the second it took in
    // a reply, and the server tells a new reply's arrival by a new name.
    static bool sync(FuzzDevice& device) {
        device.advanceClock(3000);
        return testsupport::runTask(device.sync());
    }
    static QString everyContent(FuzzDevice& device) {
        return device.column(QStringLiteral("SELECT ENTRYCONTENT FROM JOURNAL_ENTRIES"))
            .join(QLatin1Char('\n'));
    }

    ConsoleCapture console;
    InProcessServer server;
    std::unique_ptr<FuzzDevice> a;
    std::unique_ptr<FuzzDevice> b;
};

// A's sync is offered B's newer version of an entry, but A changed the entry while the reply was
// on its way, so the reply's row is held back. A's next upload used to replace B's version
// without a conflict copy, as if A had made its change over it.
TEST_F(SyncFuzzFindings, aChangeMadeWhileTheReplyWasInFlightNeverReplacesTheRowItHeldBack) {
    struct Case {
        const char* name;
        // The change A makes to the entry while its sync is in flight; the texts that must survive.
        std::function<QCoro::Task<>(FuzzDevice&, QString)> change;
        QStringList survivors;
    };
    const std::vector<Case> cases = {
        {"hide",
         [](FuzzDevice& device, QString id) -> QCoro::Task<> {
             auto hiding = device.hideEntry(id);
             co_await hiding;
         },
         {QStringLiteral("edited on B, hide")}},
        {"edit",
         [](FuzzDevice& device, QString id) -> QCoro::Task<> {
             auto editing = device.editEntry(id, delta(QStringLiteral("edited on A, edit")));
             co_await editing;
         },
         {QStringLiteral("edited on B, edit"), QStringLiteral("edited on A, edit")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = testsupport::runTask(
            a->createEntry(delta(QStringLiteral("written on A, ") + c.name), false));
        ASSERT_FALSE(id.isEmpty());
        ASSERT_TRUE(sync(*a));
        ASSERT_TRUE(sync(*b));
        ASSERT_TRUE(testsupport::runTask(b->editEntry(id, delta(QStringLiteral("edited on B, ") + c.name))));
        ASSERT_TRUE(sync(*b));

        FuzzDevice& device = *a;
        a->http().afterReply = [&device, &c, id]() { return c.change(device, id); };
        ASSERT_TRUE(sync(*a));
        for (FuzzDevice* next : {a.get(), b.get(), a.get(), b.get()})
            ASSERT_TRUE(sync(*next));

        for (FuzzDevice* device : {a.get(), b.get()})
            for (const QString& text : c.survivors)
                EXPECT_TRUE(everyContent(*device).contains(text))
                    << "device " << device->index() << " lost '" << text.toStdString() << "'";
        EXPECT_EQ(a->column(QStringLiteral("SELECT ENTRYID || ENTRYCONTENT || ISHIDDEN FROM "
                                           "JOURNAL_ENTRIES ORDER BY ENTRYID")),
                  b->column(QStringLiteral("SELECT ENTRYID || ENTRYCONTENT || ISHIDDEN FROM "
                                           "JOURNAL_ENTRIES ORDER BY ENTRYID")));
    }
}

} // namespace
