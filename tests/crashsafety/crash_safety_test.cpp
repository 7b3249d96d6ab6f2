// Each operation is run in a child process that is killed at many file calls, or whose disk fills
// up at one of them, or whose file can only be read; the file it leaves must pass the integrity
// check and hold the operation wholly or not at all, and the child must report a failure exactly
// when the operation is not there. The suite tries a
// few seeded points per operation; scripts/crash-safety tries up to hundreds
// (JOTVALE_CRASH_POINTS, JOTVALE_CRASH_SEED), which is every file call of these operations.

#include "crashsafety/crash_operations.h"
#include "support/temp_folders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <random>
#include <set>

// gtest shows an operation's name rather than the bytes of its QString.
void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace {

struct ChildResult {
    bool killed = false;
    int exitCode = 0;
    QString output;
};

ChildResult runChild(const QStringList& arguments) {
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral(CRASH_CHILD_PATH), arguments);
    child.waitForFinished(120'000);
    return {child.exitStatus() == QProcess::CrashExit, child.exitCode(),
            QString::fromUtf8(child.readAll())};
}

void copyFolder(const QString& from, const QString& to) {
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name))) << name.toStdString();
}

int setting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Up to `wanted` distinct points in 1..calls, drawn from the seed; all of them when there are
// fewer.
std::vector<long long> killPoints(long long calls, int wanted, unsigned seed) {
    std::vector<long long> points;
    if (calls <= wanted) {
        for (long long i = 1; i <= calls; ++i)
            points.push_back(i);
        return points;
    }
    std::mt19937_64 random(seed);
    std::set<long long> chosen;
    while (static_cast<int>(chosen.size()) < wanted)
        chosen.insert(1 + static_cast<long long>(random() % static_cast<unsigned long long>(calls)));
    return {chosen.begin(), chosen.end()};
}

// JOTVALE_CRASH_OPERATIONS (names separated by commas) picks some of them, e.g. "save,reminder".
QStringList chosenOperations() {
    const QString chosen = qEnvironmentVariable("JOTVALE_CRASH_OPERATIONS");
    return chosen.isEmpty() ? crashops::operations() : chosen.split(QLatin1Char(','));
}
const QStringList kOperations = chosenOperations();

// The line of a child whose operation reported a failure.
const QRegularExpression kFailureLine(QStringLiteral("^failed: "),
                                      QRegularExpression::MultilineOption);

// The starting file of an operation and the number of file calls a run to the end makes.
class CrashSafety : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override {
        const ChildResult prepared = runChild({QStringLiteral("prepare"), operation, start.path()});
        ASSERT_EQ(prepared.exitCode, 0) << prepared.output.toStdString();

        TempDocumentsFolder whole;
        copyFolder(start.path(), whole.path());
        const ChildResult completed =
            runChild({QStringLiteral("run"), operation, whole.path(), QStringLiteral("0")});
        ASSERT_EQ(completed.exitCode, 0) << completed.output.toStdString();
        EXPECT_EQ(crashops::checkLeftover(operation, whole.path()).toStdString(), "");
        EXPECT_TRUE(crashops::applied(operation, whole.path()));
        const QRegularExpressionMatch calls =
            QRegularExpression(QStringLiteral("calls (\\d+)")).match(completed.output);
        ASSERT_TRUE(calls.hasMatch()) << completed.output.toStdString();
        callCount = calls.captured(1).toLongLong();
        ASSERT_GT(callCount, 0);
    }

    // Runs the child in `mode` over a copy of the starting file, left in `left`.
    ChildResult runOnACopy(const TempDocumentsFolder& left, const QString& mode,
                           const QString& argument = QString()) {
        copyFolder(start.path(), left.path());
        QStringList arguments{mode, operation, left.path()};
        if (!argument.isEmpty())
            arguments.append(argument);
        return runChild(arguments);
    }

    std::vector<long long> points() const {
        return killPoints(callCount, setting("JOTVALE_CRASH_POINTS", 4),
                          static_cast<unsigned>(setting("JOTVALE_CRASH_SEED", 1)));
    }

    const QString operation = GetParam();
    TempDocumentsFolder start;
    long long callCount = 0;
};

TEST_P(CrashSafety, aKillAtAnyFileCallLeavesTheOperationWhollyAppliedOrNotAtAll) {
    int killed = 0;
    for (const long long point : points()) {
        SCOPED_TRACE("killed at file call " + std::to_string(point) + " of " +
                     std::to_string(callCount));
        TempDocumentsFolder left;
        const ChildResult child = runOnACopy(left, QStringLiteral("run"), QString::number(point));
        EXPECT_TRUE(child.killed) << child.output.toStdString();
        killed += child.killed;
        EXPECT_EQ(crashops::checkLeftover(operation, left.path()).toStdString(), "");
    }
    std::printf("%s: %lld file calls, killed at %d of them\n", qPrintable(operation), callCount,
                killed);
}

// A disk that fills up at any write: the operation says it failed exactly when the file does not
// hold it, and what it leaves is the old state, dirty marks and all, so it can be done again.
TEST_P(CrashSafety, aFullDiskAtAnyWriteIsReportedAndLosesNothing) {
    int failed = 0;
    for (const long long point : points()) {
        SCOPED_TRACE("writes refused from file call " + std::to_string(point) + " of " +
                     std::to_string(callCount));
        TempDocumentsFolder left;
        const ChildResult child = runOnACopy(left, QStringLiteral("full"), QString::number(point));
        ASSERT_FALSE(child.killed) << child.output.toStdString();
        EXPECT_EQ(crashops::checkLeftover(operation, left.path()).toStdString(), "");
        const bool reportedSuccess = child.exitCode == 0;
        EXPECT_EQ(reportedSuccess, crashops::applied(operation, left.path()))
            << child.output.toStdString();
        if (!reportedSuccess) {
            EXPECT_TRUE(child.output.contains(kFailureLine)) << child.output.toStdString();
        }
        failed += !reportedSuccess;
    }
    std::printf("%s: %lld file calls, a full disk from %zu of them, %d reported a failure\n",
                qPrintable(operation), callCount, points().size(), failed);
}

TEST_P(CrashSafety, aFileThatCanOnlyBeReadIsReportedAndLeftAsItWas) {
    TempDocumentsFolder left;
    const ChildResult child = runOnACopy(left, QStringLiteral("readonly"));
    EXPECT_EQ(child.exitCode, 1) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains(kFailureLine)) << child.output.toStdString();
    EXPECT_EQ(crashops::checkLeftover(operation, left.path()).toStdString(), "");
    EXPECT_FALSE(crashops::applied(operation, left.path()));
}

INSTANTIATE_TEST_SUITE_P(Operations, CrashSafety,
                         ::testing::ValuesIn(kOperations.begin(), kOperations.end()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return info.param.toStdString();
                         });

} // namespace
