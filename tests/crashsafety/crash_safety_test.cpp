// Each operation is run in a child process that is killed at many file calls; the file it leaves
// must pass the integrity check and hold the operation wholly or not at all. The suite tries a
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

class CrashSafety : public ::testing::TestWithParam<QString> {};


TEST_P(CrashSafety, aKillAtAnyFileCallLeavesTheOperationWhollyAppliedOrNotAtAll) {
    const QString operation = GetParam();
    TempDocumentsFolder start;
    const ChildResult prepared = runChild({QStringLiteral("prepare"), operation, start.path()});
    ASSERT_EQ(prepared.exitCode, 0) << prepared.output.toStdString();

    // A run to the end says how many file calls the operation makes.
    TempDocumentsFolder whole;
    copyFolder(start.path(), whole.path());
    const ChildResult completed =
        runChild({QStringLiteral("run"), operation, whole.path(), QStringLiteral("0")});
    ASSERT_EQ(completed.exitCode, 0) << completed.output.toStdString();
    EXPECT_EQ(crashops::checkLeftover(operation, whole.path()).toStdString(), "");
    const QRegularExpressionMatch calls =
        QRegularExpression(QStringLiteral("calls (\\d+)")).match(completed.output);
    ASSERT_TRUE(calls.hasMatch()) << completed.output.toStdString();
    const long long callCount = calls.captured(1).toLongLong();
    ASSERT_GT(callCount, 0);

    const int wanted = setting("JOTVALE_CRASH_POINTS", 4);
    const auto seed = static_cast<unsigned>(setting("JOTVALE_CRASH_SEED", 1));
    int killed = 0;
    for (const long long point : killPoints(callCount, wanted, seed)) {
        SCOPED_TRACE("killed at file call " + std::to_string(point) + " of " +
                     std::to_string(callCount));
        TempDocumentsFolder left;
        copyFolder(start.path(), left.path());
        const ChildResult child = runChild({QStringLiteral("run"), operation, left.path(),
                                            QString::number(point)});
        EXPECT_TRUE(child.killed) << child.output.toStdString();
        killed += child.killed;
        EXPECT_EQ(crashops::checkLeftover(operation, left.path()).toStdString(), "");
    }
    std::printf("%s: %lld file calls, killed at %d of them\n", qPrintable(operation), callCount,
                killed);
}

INSTANTIATE_TEST_SUITE_P(Operations, CrashSafety,
                         ::testing::ValuesIn(kOperations.begin(), kOperations.end()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return info.param.toStdString();
                         });

} // namespace
