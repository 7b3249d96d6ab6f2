#pragma once

#include <QByteArray>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

// Writes lines to a stream from a thread of its own, so that a caller printing many lines (the
// alarms of every reminder at each refresh) does not wait for the terminal or the pipe. Lines are
// written in the order they were handed over, each followed by a line break; whatever was handed
// over is written before flush() returns and before the writer is destroyed.
class BackgroundLineWriter {
public:
    explicit BackgroundLineWriter(std::FILE* out);
    ~BackgroundLineWriter();

    BackgroundLineWriter(const BackgroundLineWriter&) = delete;
    BackgroundLineWriter& operator=(const BackgroundLineWriter&) = delete;

    void write(QByteArray line);
    // Waits until every line handed over so far is written and the stream flushed.
    void flush();

private:
    void run();

    std::FILE* m_out;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::deque<QByteArray> m_queue;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread;
};
