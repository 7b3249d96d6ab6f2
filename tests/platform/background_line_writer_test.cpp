/*
 * Checks a line writer through a temporary file that is read back afterwards: once with two
 * threads writing at the same time, and once with the writer's destruction as the only thing that
 * forces the lines out.
 */
#include "platform/background_line_writer.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <thread>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Splitting "first\n\nlast\n" yields a final empty piece after the last newline. Only that piece
// is dropped, so real blank lines are kept.
QStringList linesOf(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    QByteArray all;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        all.append(buffer, static_cast<qsizetype>(read));
    QStringList lines = QString::fromUtf8(all).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TEST(BackgroundLineWriter, everyLineArrivesWholeInTheOrderEachThreadGaveIt) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    ASSERT_TRUE(file);
    // Declared after the file, so the writer is destroyed before the file is closed.
    BackgroundLineWriter writer(file.get());
    constexpr int kLines = 2000;
    const auto writeLines = [&writer](char thread) {
        for (int i = 0; i < kLines; ++i)
            writer.write(QByteArray(1, thread) + QByteArray::number(i) + " 🔔 alarm");
    };
    std::thread other(writeLines, 'b');
    writeLines('a');
    other.join();
    writer.flush();

    const QStringList lines = linesOf(file.get());
    ASSERT_EQ(lines.size(), 2 * kLines);
    // The threads may interleave freely, but each one's numbers must run 0, 1, 2 without a gap, so
    // each has its own counter.
    int next[2] = {0, 0};
    for (const QString& line : lines) {
        const int thread = line.startsWith(QLatin1Char('a')) ? 0 : 1;
        EXPECT_EQ(line, QString(QLatin1Char(thread == 0 ? 'a' : 'b')) +
                            QString::number(next[thread]) + QStringLiteral(" 🔔 alarm"));
        ++next[thread];
    }
}

TEST(BackgroundLineWriter, linesHandedOverBeforeTheEndAreWrittenWithoutAFlush) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    ASSERT_TRUE(file);
    {
        // The inner scope destroys the writer before the file is read.
        BackgroundLineWriter writer(file.get());
        writer.write("first");
        writer.write(QByteArray());
        writer.write("last");
    }
    EXPECT_EQ(linesOf(file.get()), QStringList({"first", "", "last"}));
}

} // namespace
