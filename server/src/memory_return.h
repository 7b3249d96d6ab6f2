#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace jotvale::server {

// Sets the process's allocator to keep the memory requests free for the requests after them,
// in a few arenas, rather than give it back to the system as it goes: memory taken anew costs a
// page fault for every page on its first use, which was a good part of the time a large sync
// took. MemoryReturn gives the memory back once large bodies stop coming. Process-wide; takes
// effect once, and best before the threads that serve requests start.
void keepFreedMemoryForReuse();

struct MemoryReturnSettings {
    // How long after the last large body ended, with none in work, the memory goes back.
    std::chrono::milliseconds quiet{2000};
    // What gives it back; by default every arena's free pages go to the system.
    std::function<void()> release;
};

// Gives the memory the process keeps back to the system once a burst of large bodies is over,
// on a thread of its own, rather than after every large body (which made the next one fault
// its pages in anew).
class MemoryReturn {
public:
    explicit MemoryReturn(MemoryReturnSettings settings);
    ~MemoryReturn();
    MemoryReturn(const MemoryReturn&) = delete;
    MemoryReturn& operator=(const MemoryReturn&) = delete;

    // Around the work on one large body, from reading it to its reply.
    void largeBodyStarted();
    void largeBodyEnded();

private:
    void run();

    const std::chrono::milliseconds quiet_;
    const std::function<void()> release_;
    std::mutex mutex_;
    std::condition_variable wake_;
    int inWork_ = 0;
    bool due_ = false; // a large body ended since memory was last given back
    std::chrono::steady_clock::time_point lastEnded_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace jotvale::server
