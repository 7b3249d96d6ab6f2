#pragma once

#include <QCoroTask>

#include <memory>

// The owner of a controller's background work: the loads, syncs and refreshes that nobody waits
// for. It counts the tasks in flight, and `idle()` completes once none is left, which is how tests
// wait for a controller to finish instead of sleeping.
//
// Closing (or destroying) the set abandons what is still running: the tasks go on to their end
// against state that outlives the set, but `isClosed()` turns true at once, so a task that checks
// it after each wait drops its late result. No task ever touches the set itself after it is gone.
class TaskSet {
public:
    TaskSet();
    ~TaskSet();
    TaskSet(const TaskSet&) = delete;
    TaskSet& operator=(const TaskSet&) = delete;

    // Counts `task` until it ends. A QCoro task runs up to its first wait as soon as it is made, so
    // the set only keeps it alive and counts it. Its exception, if any, is printed to the console;
    // nobody else would see it. Once the set is closed a task is no longer counted (it still ends
    // on its own), so controllers check isClosed() before they start anything.
    void start(QCoro::Task<> task);

    int inFlight() const;
    bool isClosed() const;

    // Completes when no task is in flight (at once when none is). Work started by a task before it
    // ends keeps the set busy, so this waits for whole chains. After close() it still waits for
    // the abandoned tasks to end, so a test can see that they dropped their results.
    QCoro::Task<> idle();

    // Nothing new starts; running tasks are abandoned (see above).
    void close();

private:
    struct State;
    // Holds the task until it ends; the state is shared so a task that ends after the set is gone
    // still has somewhere to count down.
    static QCoro::Task<> runCounted(std::shared_ptr<State> state, QCoro::Task<> task);

    std::shared_ptr<State> m_state;
};
