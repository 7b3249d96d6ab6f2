/*
 * Runs a local event loop until a single-shot timer quits it.
 */
#include "support/run_task.h"

namespace testsupport {
void processEventsFor(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace testsupport
