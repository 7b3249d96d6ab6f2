/*
 * Turns the measurements of a page-by-page scroll into text: summary figures, a line for each page
 * over the frame limit, and a CSV file. The page list is only read, and a page's number is its
 * place in that list counted from 1, so the same number means the same page in each output. The
 * comparison with the machine watch needs a watch that has been stopped, because its usual time is
 * set only then.
 */
#include "scroll_report.h"

#include "first_cards_watch.h"
#include "machine_watch.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

// An empty list gives "none", so the report line still reads as a sentence when no timer fired in
// the page.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? std::string("none") : text;
}

} // namespace

void printScrollFigures(const std::vector<PageScroll>& pages) {
    if (pages.empty()) {
        std::printf("nothing to scroll\n");
        return;
    }
    std::vector<double> times;
    std::vector<long> blocked;
    int overFrame = 0;
    int overFrameWaiting = 0;
    int overFrameWorking = 0;
    int waiting = 0;
    for (const PageScroll& page : pages) {
        times.push_back(page.ms);
        blocked.push_back(page.blocked);
        waiting += page.waited ? 1 : 0;
        if (page.ms >= kFrameMs) {
            ++overFrame;
            // The two counts overlap: a slow page can have waited and also used 16 ms of processor
            // time, or neither, so they need not add up to `overFrame`.
            overFrameWaiting += page.waited ? 1 : 0;
            overFrameWorking += page.cpuMs >= kFrameMs ? 1 : 0;
        }
    }
    // Each list is sorted on its own, so the median time and the median block count may come from
    // different pages. The percentiles are plain indexes into the sorted values: with 200 pages
    // the median is index 100 and the 99th percentile index 198. With 100 pages or fewer the
    // latter is the last index, so it equals the slowest page.
    std::sort(times.begin(), times.end());
    std::sort(blocked.begin(), blocked.end());
    std::printf("scrolled %zu pages: median %.2f ms, 99th percentile %.2f ms, slowest %.2f ms; "
                "resident %.1f MiB\n",
                times.size(), times[times.size() / 2], times[times.size() * 99 / 100], times.back(),
                residentMiB());
    std::printf("%d pages waited for entries being read; %d pages took 16 ms or more, %d of them "
                "waiting, %d of them with 16 ms or more of the scrolling thread's own processor "
                "time\n",
                waiting, overFrame, overFrameWaiting, overFrameWorking);
    std::printf("the scrolling thread blocked %ld times in the median page, %ld in the 99th "
                "percentile\n",
                blocked[blocked.size() / 2], blocked[blocked.size() * 99 / 100]);
    // Which timers fired in the scroll, and in how many pages of 16 ms or more.
    std::map<std::string, std::pair<int, int>> timers;
    // A name is listed once for each firing, so the counts are of firings: a timer that fired
    // three times in one slow page adds 3 to both numbers. The map prints the classes in
    // alphabetical order.
    for (const PageScroll& page : pages)
        for (const std::string& name : page.timersFired) {
            ++timers[name].first;
            timers[name].second += page.ms >= kFrameMs ? 1 : 0;
        }
    for (const auto& [name, counts] : timers)
        std::printf("a timer of %s fired %d times, %d of them in pages of 16 ms or more\n",
                    name.c_str(), counts.first, counts.second);
    // The two fault counts are separate in the page record, so the total printed here is their
    // sum, and the disk figure is the part of it that needed the disk.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].ms >= kFrameMs)
            std::printf("  page %zu at %.1f ms: %.2f ms, %.2f ms of it the thread's processor "
                        "time (%.2f ms in the kernel); blocked %ld times, preempted %ld times, "
                        "%ld memory pages faulted in, %ld of them from disk; %ld events, "
                        "timers of %s%s\n",
                        i + 1, pages[i].startedAtMs, pages[i].ms, pages[i].cpuMs, pages[i].systemMs,
                        pages[i].blocked, pages[i].preempted,
                        pages[i].pagesFaultedIn + pages[i].pagesFromDisk, pages[i].pagesFromDisk,
                        pages[i].events, joined(pages[i].timersFired).c_str(),
                        pages[i].waited ? ", waited" : "");
}

// Which pages of the scroll fell in a moment the machine itself ran slow, as the watch saw it: a
// piece of its fixed work took three times its usual processor time or more.
void printMachineStalls(const std::vector<PageScroll>& pages, const MachineWatch& watch) {
    // A page counts as stalled when a piece took at least this multiple of the usual time. With a
    // usual 1.2 ms, a piece of 3.6 ms or more qualifies.
    constexpr double stalled = 3.0;
    int stalls = 0;
    for (const MachineWatch::Piece& piece : watch.pieces())
        stalls += piece.cpuMs >= stalled * watch.usualCpuMs() ? 1 : 0;
    int duringStall = 0;
    int slowDuringStall = 0;
    int slowOtherwise = 0;
    // One value for each page, in the order of `pages`, because the last loop looks the stretch up
    // by the page's index.
    std::vector<double> stretches;
    stretches.reserve(pages.size());
    for (const PageScroll& page : pages) {
        // The page's span runs from its start to its start plus its duration, both on the
        // monotonic clock that the watch also uses. A page no piece overlapped gets 0 and so
        // counts as outside a stall.
        stretches.push_back(watch.worstStretchDuring(page.startedAtMs, page.startedAtMs + page.ms));
        const bool inStall = stretches.back() >= stalled;
        duringStall += inStall ? 1 : 0;
        if (page.ms >= kFrameMs)
            ++(inStall ? slowDuringStall : slowOtherwise);
    }
    std::printf("the machine watch ran %zu pieces of %.2f ms usual processor time, %d of them at "
                "%.0fx or more; %d pages overlapped such a piece, %d of them took 16 ms or more; "
                "%zu pages overlapped none, %d of them took 16 ms or more\n",
                watch.pieces().size(), watch.usualCpuMs(), stalls, stalled, duringStall,
                slowDuringStall, pages.size() - static_cast<std::size_t>(duringStall),
                slowOtherwise);
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].ms >= kFrameMs)
            std::printf("  page %zu: the watch's slowest piece meanwhile took %.1fx its usual "
                        "processor time\n",
                        i + 1, stretches[i]);
}

// One line per page, for tools that set the pages against a profile of the same run.
void writePagesCsv(const std::vector<PageScroll>& pages, const QString& path) {
    // An existing file of that name is emptied first. If the file cannot be opened, a message goes
    // to the standard error output and the caller carries on.
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return;
    }
    // The column names must stay in step with the order of the values written below.
    std::fprintf(file, "page,started_at_ms,ms,cpu_ms,system_ms,blocked,preempted,waited\n");
    for (std::size_t i = 0; i < pages.size(); ++i)
        std::fprintf(file, "%zu,%.3f,%.3f,%.3f,%.3f,%ld,%ld,%d\n", i + 1, pages[i].startedAtMs,
                     pages[i].ms, pages[i].cpuMs, pages[i].systemMs, pages[i].blocked,
                     pages[i].preempted, pages[i].waited ? 1 : 0);
    std::fclose(file);
}
