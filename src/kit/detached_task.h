#pragma once

#include <QCoroTask>

// Starts work that nobody waits for and that may outlive whoever started it (a reminder armed
// again after its screen closed). A QCoro task runs at once up to its first wait and frees its own
// frame when it ends, also after its Task object is gone. Work started this way catches its own
// errors, since nobody would see them. A controller's own background work goes through its
// `TaskSet` instead, so that tests can wait for it.
inline void startDetached(QCoro::Task<> task) {
    (void)task;
}
