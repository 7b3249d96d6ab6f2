#include "list_scroller.h"
#include "machine_watch.h"

#include "ui/home/entry_list_model.h"
#include "ui/home/entry_list_view.h"

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>

namespace {

// The first row whose card reaches into the viewport. A single point can fall in the gap between
// two cards, so points a few pixels apart are tried.
int firstShownRow(const EntryListView& list) {
    const int x = list.viewport()->width() / 2;
    for (int y = 0; y < list.viewport()->height(); y += 4) {
        const QModelIndex index = list.indexAt(QPoint(x, y));
        if (index.isValid())
            return index.row();
    }
    return -1;
}

// Every card in the viewport shows a read entry. The rows are walked from the first shown one
// until a card starts below the viewport; a point taken at the bottom edge could fall in a gap and
// make this ask for every row of the list.
bool visibleCardsRead(const EntryListView& list) {
    const EntryListModel& model = list.entryModel();
    const int height = list.viewport()->height();
    const int first = firstShownRow(list);
    for (int row = std::max(first, 0); first >= 0 && row < model.rowCount(); ++row) {
        if (list.visualRect(model.index(row)).top() >= height)
            break;
        if (model.entryAt(row).id.isEmpty())
            return false;
    }
    return true;
}

// The first screen is in place before the places of the other rows, which come in one piece
// (seconds later in a journal of a million entries). Waits until the row count has grown and then
// not changed for two seconds; a list that does not grow within five minutes is taken as whole
// (at a million entries the places took 22 s and more).
// Returns the ms until the row count last changed.
double waitForWholeList(const EntryListView& list) {
    QElapsedTimer total;
    total.start();
    QElapsedTimer unchanged;
    unchanged.start();
    const int firstRows = list.entryModel().rowCount();
    int rows = firstRows;
    double grownAfterMs = 0;
    while (total.elapsed() < 300000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (list.entryModel().rowCount() != rows) {
            rows = list.entryModel().rowCount();
            unchanged.restart();
            grownAfterMs = static_cast<double>(total.nsecsElapsed()) / 1e6;
        }
        const bool grown = rows != firstRows;
        if (grown && unchanged.elapsed() >= 2000)
            break;
    }
    return grownAfterMs;
}

// A time of getrusage, in ms.
double ms(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

// Counts the events the application delivers, and keeps the class of each object a timer fired
// for (a cache's clean-up timer, say, that can cost the next page).
class EventTally final : public QObject {
public:
    EventTally() { qApp->installEventFilter(this); }
    ~EventTally() override { qApp->removeEventFilter(this); }
    EventTally(const EventTally&) = delete;
    EventTally& operator=(const EventTally&) = delete;

    void restart() {
        events = 0;
        timers.clear();
    }

    long events = 0;
    std::vector<std::string> timers;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        ++events;
        if (event->type() == QEvent::Timer)
            timers.emplace_back(watched->metaObject()->className());
        return false;
    }
};

rusage threadUsage() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage;
}

} // namespace

std::vector<PageScroll> scrollWholeListByPages(EntryListView& list) {
    const double wholeListMs = waitForWholeList(list);
    std::printf("the places of all %d rows came %.0f ms after the first cards\n",
                list.entryModel().rowCount(), wholeListMs);
    std::fflush(stdout);
    QScrollBar* bar = list.verticalScrollBar();
    std::vector<PageScroll> times;
    EventTally tally;
    while (bar->value() < bar->maximum()) {
        QElapsedTimer timer;
        timer.start();
        const double startedAtMs = monotonicMs();
        tally.restart();
        const rusage usageAtStart = threadUsage();
        // What arrived since the last page (entries read ahead) is handed over first, as the
        // event loop of the program does between two frames; its cost counts in this page.
        QCoreApplication::processEvents();
        bar->setValue(bar->value() + bar->pageStep());
        list.viewport()->repaint();
        const bool waited = !visibleCardsRead(list);
        if (waited) {
            while (!visibleCardsRead(list))
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            list.viewport()->repaint();
        }
        const double pageMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        const rusage usage = threadUsage();
        const double systemMs = ms(usage.ru_stime) - ms(usageAtStart.ru_stime);
        const double cpuMs = ms(usage.ru_utime) - ms(usageAtStart.ru_utime) + systemMs;
        times.push_back({pageMs, waited, cpuMs, systemMs,
                         usage.ru_nvcsw - usageAtStart.ru_nvcsw,
                         usage.ru_nivcsw - usageAtStart.ru_nivcsw,
                         usage.ru_majflt - usageAtStart.ru_majflt,
                         usage.ru_minflt - usageAtStart.ru_minflt,
                         startedAtMs, tally.timers, tally.events});
    }
    return times;
}
