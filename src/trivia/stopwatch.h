#pragma once

#include <QtGlobal>

class Clock;

// Measures the time a challenge takes on the program's clock, so that tests can move time on by
// hand. Stopped at zero until started.
class Stopwatch {
public:
    explicit Stopwatch(const Clock& clock)
        : m_clock(&clock) {}

    // Back to zero and running.
    void restart();
    void stop();
    bool isRunning() const { return m_running; }
    // Microseconds measured so far; never negative, also when the clock was set back.
    qint64 elapsedMicroseconds() const;
    // Whole seconds measured so far, rounded down.
    qint64 elapsedSeconds() const { return elapsedMicroseconds() / 1'000'000; }

private:
    const Clock* m_clock;
    bool m_running = false;
    qint64 m_startedAt = 0;
    qint64 m_stoppedElapsed = 0;
};
