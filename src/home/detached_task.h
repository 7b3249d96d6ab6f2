#pragma once

#include <QCoroTask>

// Starts work that nobody waits for. A QCoro task runs at once up to its first wait and frees
// its own frame when it ends, also after its Task object is gone. Work started this way catches
// its own errors, since nobody would see them.
inline void startDetached(QCoro::Task<> task) {
    (void)task;
}
