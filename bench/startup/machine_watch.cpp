/*
 * Measures how far the machine slows down by timing one fixed loop over and over on a thread of
 * its own. The constructor starts that thread, which alone appends to the list of pieces until it
 * is stopped or the reserved room is full. Stopping joins the thread and takes the median; the
 * stretch of a time span is then worked out against that median, so the order is construct, stop,
 * query.
 */
#include "machine_watch.h"

#include <algorithm>
#include <chrono>

#include <pthread.h>
#include <sched.h>
#include <time.h>

namespace {

double clockMs(clockid_t clock) {
    timespec time{};
    clock_gettime(clock, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

// About a millisecond of integer arithmetic on this kind of machine; the volatile keeps the
// compiler from folding it.
void fixedPiece() {
    volatile unsigned long sum = 0;
    for (unsigned long i = 0; i < 2000000; ++i)
        sum = sum + i * i;
}

} // namespace

double monotonicMs() {
    return clockMs(CLOCK_MONOTONIC);
}

MachineWatch::MachineWatch() {
    // An hour of pieces, so the thread never allocates while it watches.
    m_pieces.reserve(400000);
    m_thread = std::thread([this] { run(); });
}

MachineWatch::~MachineWatch() {
    stop();
}

void MachineWatch::stop() {
    // The thread sees the flag only between pieces, so the join also waits for the current piece
    // and its 10 ms sleep.
    m_stopping = true;
    if (!m_thread.joinable())
        return;
    m_thread.join();
    if (m_pieces.empty())
        return;
    std::vector<double> times;
    times.reserve(m_pieces.size());
    for (const Piece& piece : m_pieces)
        times.push_back(piece.cpuMs);
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    m_usualCpuMs = times[times.size() / 2];
}

void MachineWatch::run() {
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    while (!m_stopping && m_pieces.size() < m_pieces.capacity()) {
        const double wallAtStart = monotonicMs();
        const double cpuAtStart = clockMs(CLOCK_THREAD_CPUTIME_ID);
        fixedPiece();
        m_pieces.push_back({wallAtStart, monotonicMs() - wallAtStart,
                            clockMs(CLOCK_THREAD_CPUTIME_ID) - cpuAtStart});
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

double MachineWatch::worstStretchDuring(double fromMs, double toMs) const {
    // One thread runs the pieces one after another, so their end times ascend and a binary search
    // finds the first that ended at or after `fromMs`.
    const auto first = std::lower_bound(
        m_pieces.begin(), m_pieces.end(), fromMs,
        [](const Piece& piece, double from) { return piece.startedAtMs + piece.wallMs < from; });
    double worst = 0;
    for (auto piece = first; piece != m_pieces.end() && piece->startedAtMs <= toMs; ++piece)
        worst = std::max(worst, piece->cpuMs / m_usualCpuMs);
    return worst;
}
