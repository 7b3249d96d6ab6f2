#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace jotvale::server {

// Lets many threads hand their write transactions to one writer at a time, which takes all that
// are waiting as one batch: the writer is simply the first caller that finds nobody writing.
class WriteQueue {
public:
    struct Job {
        std::function<void()> work;
        std::exception_ptr error; // set by the batch when the job failed or was not committed
        bool done = false;
    };
    // Runs one batch; it must not throw, and records each job's failure in the job.
    using BatchRunner = std::function<void(const std::vector<Job*>&)>;

    // Returns once the batch holding `job` has been run to its end (for a store, committed).
    void submit(Job& job, const BatchRunner& runBatch);
    // Jobs queued for the next batch.
    std::size_t waiting() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable finished_;
    std::vector<Job*> waiting_;
    bool writing_ = false;
};

} // namespace jotvale::server
