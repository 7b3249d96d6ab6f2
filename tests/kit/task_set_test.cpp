#include "kit/task_set.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <QCoroTimer>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

QCoro::Task<> pause(std::chrono::milliseconds wait, std::shared_ptr<int> steps) {
    auto sleeping = QCoro::sleepFor(wait);
    co_await sleeping;
    ++*steps;
}

// Starts a second task on the same set before it ends, as a refresh that starts a sync does.
QCoro::Task<> chain(TaskSet* tasks, std::shared_ptr<int> steps) {
    auto sleeping = QCoro::sleepFor(5ms);
    co_await sleeping;
    ++*steps;
    tasks->start(pause(20ms, steps));
}

QCoro::Task<> failing() {
    auto sleeping = QCoro::sleepFor(1ms);
    co_await sleeping;
    throw std::runtime_error("disk gone");
}

TEST(TaskSet, idleWaitsForEveryTaskAndForTheWorkTheyStart) {
    TaskSet tasks;
    auto steps = std::make_shared<int>(0);
    testsupport::runTask(tasks.idle()); // nothing in flight: at once
    tasks.start(chain(&tasks, steps));
    tasks.start(pause(10ms, steps));
    EXPECT_EQ(tasks.inFlight(), 2);
    testsupport::runTask(tasks.idle());
    EXPECT_EQ(*steps, 3);
    EXPECT_EQ(tasks.inFlight(), 0);
}

TEST(TaskSet, aFailingTaskIsPrintedAndStillCountedDown) {
    ConsoleCapture console;
    TaskSet tasks;
    tasks.start(failing());
    testsupport::runTask(tasks.idle());
    EXPECT_EQ(tasks.inFlight(), 0);
    EXPECT_EQ(console.linesStartingWith("Background task failed: disk gone").size(), 1);
}

TEST(TaskSet, closingStartsNothingNewAndTheAbandonedTasksEndAfterTheSetIsGone) {
    auto steps = std::make_shared<int>(0);
    auto tasks = std::make_unique<TaskSet>();
    tasks->start(pause(10ms, steps));
    tasks->close();
    EXPECT_TRUE(tasks->isClosed());
    tasks->start(pause(0ms, steps));
    EXPECT_EQ(tasks->inFlight(), 1); // the late one is not counted
    tasks.reset();
    testsupport::processEventsFor(50ms);
    EXPECT_EQ(*steps, 2); // both ended on their own, after the set was gone
}

} // namespace
