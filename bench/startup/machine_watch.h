#pragma once

#include <atomic>
#include <thread>
#include <vector>

// Milliseconds of the monotonic clock, the clock of `perf record -k CLOCK_MONOTONIC`.
double monotonicMs();

// Watches the machine itself while the program is measured: a thread of its own runs a fixed
// piece of arithmetic (about a millisecond) every 10 ms and keeps the processor time each piece
// took. The piece touches no memory of the program and takes no lock, so a piece that took several
// times its usual processor time means the machine under the process ran slower at that moment
// (the hypervisor, interrupts, the host's neighbours), whatever the program was doing.
//
// The thread runs at the idle scheduling class, so it only takes a core nobody else wants and
// never delays the thread being measured.
class MachineWatch {
public:
    struct Piece {
        double startedAtMs; // monotonic
        double wallMs;
        double cpuMs;
    };

    MachineWatch();
    ~MachineWatch();
    MachineWatch(const MachineWatch&) = delete;
    MachineWatch& operator=(const MachineWatch&) = delete;

    // Ends the watch; the figures below are read after it.
    void stop();

    // The median processor time of a piece over the whole watch.
    double usualCpuMs() const { return m_usualCpuMs; }
    // The largest processor time of a piece that ran (even partly) between `fromMs` and `toMs`,
    // as a multiple of the usual one; 0 when no piece ran then.
    double worstStretchDuring(double fromMs, double toMs) const;
    const std::vector<Piece>& pieces() const { return m_pieces; }

private:
    void run();

    std::vector<Piece> m_pieces;
    double m_usualCpuMs = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
