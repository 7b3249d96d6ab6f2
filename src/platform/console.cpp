#include "platform/console.h"

#include "platform/background_line_writer.h"
#include "platform/console_writer.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace console {
namespace {
// The database worker prints its migration notices from its own thread, so the sink is guarded.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}
Sink& currentSink() {
    static Sink sink;
    return sink;
}
// Set once by writeInBackground(); destroyed (which writes what is left) at the end of main().
std::unique_ptr<BackgroundLineWriter>& backgroundWriter() {
    static std::unique_ptr<BackgroundLineWriter> writer;
    return writer;
}
} // namespace

void printLine(const QString& line) {
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        currentSink()(line);
        return;
    }
    QByteArray bytes = line.toUtf8();
    if (backgroundWriter()) {
        backgroundWriter()->write(std::move(bytes));
        return;
    }
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void writeInBackground() {
    std::lock_guard lock(sinkMutex());
    if (!backgroundWriter())
        backgroundWriter() = std::make_unique<BackgroundLineWriter>(stdout);
}

void flush() {
    BackgroundLineWriter* writer = nullptr;
    {
        std::lock_guard lock(sinkMutex());
        writer = backgroundWriter().get();
    }
    if (writer)
        writer->flush();
    else
        std::fflush(stdout);
}

Sink setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

} // namespace console
