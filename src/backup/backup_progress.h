#pragma once

#include "backup/backup_format.h"

#include <QtGlobal>
#include <atomic>

// How far an export or a restore has come, and whether the user asked it to stop. The work on the
// database thread writes it; the screen or the console reads it whenever it likes (a timer), so
// nothing is sent between the threads but these numbers.
class BackupProgress {
public:
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    // Throws BackupCancelled once cancel() was called; the work calls it between rows.
    void throwIfCancelled() const {
        if (m_cancelled)
            throw BackupCancelled();
    }

    void setTotal(qint64 total) { m_total = total; }
    void advance(qint64 steps = 1) { m_done += steps; }
    void reset() {
        m_done = 0;
        m_total = 0;
    }
    qint64 done() const { return m_done; }
    qint64 total() const { return m_total; }

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
};
