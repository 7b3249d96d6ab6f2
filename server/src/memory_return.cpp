#include "memory_return.h"

#include <malloc.h>

#include <algorithm>
#include <mutex>

namespace jotvale::server {

void keepFreedMemoryForReuse() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Every worker thread would otherwise get an arena of its own (up to eight per
        // processor), and a request would seldom find the memory the one before it freed.
        const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
        mallopt(M_ARENA_MAX, static_cast<int>(processors));
        // Fixed thresholds also stop the allocator from raising them on its own: bodies up to
        // the largest the server reads come from the arenas instead of fresh mappings, and free
        // memory at the top of an arena stays there until MemoryReturn gives it back.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
}

MemoryReturn::MemoryReturn(MemoryReturnSettings settings)
    : quiet_(settings.quiet)
    , release_(settings.release ? std::move(settings.release) : [] { malloc_trim(0); })
    , thread_([this] { run(); }) {}

MemoryReturn::~MemoryReturn() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void MemoryReturn::largeBodyStarted() {
    std::lock_guard lock(mutex_);
    ++inWork_;
}

void MemoryReturn::largeBodyEnded() {
    {
        std::lock_guard lock(mutex_);
        --inWork_;
        due_ = true;
        lastEnded_ = std::chrono::steady_clock::now();
    }
    wake_.notify_all();
}

void MemoryReturn::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!due_ || inWork_ > 0) {
            wake_.wait(lock);
            continue;
        }
        const auto at = lastEnded_ + quiet_;
        if (std::chrono::steady_clock::now() < at) {
            // Woken early by a new body or by stopping, the loop looks again.
            wake_.wait_until(lock, at);
            continue;
        }
        due_ = false;
        lock.unlock();
        release_();
        lock.lock();
    }
}

} // namespace jotvale::server
