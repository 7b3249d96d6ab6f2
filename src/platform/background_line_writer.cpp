/*
 * Passes lines from the calling threads to one writer thread through m_queue, which m_mutex guards
 * together with m_writing and m_stopping. run() takes the whole queue as a batch, writes it with
 * the lock released, so write() is not held up by the stream, and then signals m_written for
 * flush().
 */
#include "platform/background_line_writer.h"

#include <vector>

// m_thread must stay the last member: run() starts at once and uses the mutex, conditions and
// flags declared before it.
BackgroundLineWriter::BackgroundLineWriter(std::FILE* out)
    : m_out(out)
    , m_thread([this] { run(); }) {}

BackgroundLineWriter::~BackgroundLineWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void BackgroundLineWriter::write(QByteArray line) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(line));
    }
    m_wake.notify_one();
}

void BackgroundLineWriter::flush() {
    std::unique_lock lock(m_mutex);
    // An empty queue is not enough: a batch already taken out may still be on its way to the
    // stream, which m_writing shows.
    m_written.wait(lock, [this] { return m_queue.empty() && !m_writing; });
}

void BackgroundLineWriter::run() {
    std::vector<QByteArray> batch;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, and everything is written
        // Everything queued so far is written in one go, outside the lock.
        batch.assign(std::make_move_iterator(m_queue.begin()),
                     std::make_move_iterator(m_queue.end()));
        m_queue.clear();
        m_writing = true;
        lock.unlock();
        for (const QByteArray& line : batch) {
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), m_out);
            std::fputc('\n', m_out);
        }
        std::fflush(m_out);
        batch.clear();
        lock.lock();
        m_writing = false;
        m_written.notify_all();
    }
}
