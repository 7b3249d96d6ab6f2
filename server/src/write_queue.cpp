#include "write_queue.h"

namespace jotvale::server {

void WriteQueue::submit(Job& job, const BatchRunner& runBatch) {
    std::unique_lock lock(mutex_);
    waiting_.push_back(&job);
    while (!job.done) {
        if (writing_) {
            finished_.wait(lock);
            continue;
        }
        // Nobody writes: this caller runs everything queued so far, its own job included.
        writing_ = true;
        std::vector<Job*> batch;
        batch.swap(waiting_);
        lock.unlock();
        runBatch(batch);
        lock.lock();
        for (Job* finished : batch)
            finished->done = true;
        writing_ = false;
        finished_.notify_all();
    }
}

std::size_t WriteQueue::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

} // namespace jotvale::server
