#pragma once

#include <string>
#include <vector>

class EntryListView;

// A page that takes this long or more misses a frame of a 60 Hz screen.
constexpr double kFrameMs = 16.0;

struct PageScroll {
    double ms;   // from the scroll until the page is painted with every card's entry read
    bool waited; // the first paint found cards whose entries were still being read
    double cpuMs; // of those ms, the processor time of the scrolling thread itself
    double systemMs; // of cpuMs, the time the kernel worked for the thread (faults, calls)
    // What took the thread off the processor during the page: it blocked (on a lock, a wait or
    // the disk), the scheduler gave its core to another thread, or it faulted a page in from disk.
    long blocked;
    long preempted;
    long pagesFromDisk;
    long pagesFaultedIn; // memory pages the kernel mapped for the thread, without the disk
    // When the page started, in ms of the monotonic clock (to find it in a profile).
    double startedAtMs;
    // The timers that fired during the page (their objects' classes) and the events delivered.
    std::vector<std::string> timersFired;
    long events;
};

// Waits for the whole list, then scrolls `list` from its top to its end one page at a time, as
// fast as the pages paint. Events that arrived meanwhile are processed before each page.
std::vector<PageScroll> scrollWholeListByPages(EntryListView& list);
