/*
 * Counts background coroutines in a state block that the set and its running tasks share. start()
 * raises the count and runCounted() lowers it when the task ends, whether normally or by an
 * exception. The task that brings the count to zero finishes the promises that idle() callers wait
 * on. close() only sets a flag, so tasks already started are still counted down.
 */
#include "kit/task_set.h"

#include "platform/console.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <exception>
#include <vector>

struct TaskSet::State {
    int inFlight = 0;
    bool closed = false;
    std::vector<std::shared_ptr<QPromise<void>>> idleWaiters;

    void releaseWaiters() {
        // Moved out first, so that the loop does not run over the member list while waiters
        // finish.
        auto waiters = std::move(idleWaiters);
        idleWaiters.clear();
        for (const auto& waiter : waiters)
            waiter->finish();
    }
};

QCoro::Task<> TaskSet::runCounted(std::shared_ptr<TaskSet::State> state, QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Background task failed: ") +
                           QString::fromUtf8(error.what()));
    } catch (...) {
        console::printLine(QStringLiteral("Background task failed."));
    }
    if (--state->inFlight == 0)
        state->releaseWaiters();
}

TaskSet::TaskSet()
    : m_state(std::make_shared<State>()) {}

TaskSet::~TaskSet() {
    close();
}

void TaskSet::start(QCoro::Task<> task) {
    if (m_state->closed)
        return; // the task frees itself when it ends
    // Counted before runCounted() is called, because a task that never waits ends inside that call
    // and lowers the count there.
    ++m_state->inFlight;
    // Runs up to its first wait now; the frame frees itself when it ends.
    (void)runCounted(m_state, std::move(task));
}

int TaskSet::inFlight() const {
    return m_state->inFlight;
}

bool TaskSet::isClosed() const {
    return m_state->closed;
}

QCoro::Task<> TaskSet::idle() {
    if (m_state->inFlight == 0)
        co_return;
    auto waiter = std::make_shared<QPromise<void>>();
    waiter->start();
    m_state->idleWaiters.push_back(waiter);
    QFuture<void> done = waiter->future();
    co_await done;
}

void TaskSet::close() {
    m_state->closed = true;
}
