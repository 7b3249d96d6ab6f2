/*
 * Computes elapsed time from clock readings on demand; nothing counts in between.
 */
#include "trivia/stopwatch.h"

#include "platform/clock.h"

#include <algorithm>

void Stopwatch::restart() {
    m_startedAt = m_clock->microsecondsSinceEpoch();
    m_stoppedElapsed = 0;
    m_running = true;
}

void Stopwatch::stop() {
    if (!m_running)
        return;
    // Must precede clearing m_running, or elapsedMicroseconds() would return the old stored value.
    m_stoppedElapsed = elapsedMicroseconds();
    m_running = false;
}

qint64 Stopwatch::elapsedMicroseconds() const {
    if (!m_running)
        return m_stoppedElapsed;
    return std::max<qint64>(0, m_clock->microsecondsSinceEpoch() - m_startedAt);
}
