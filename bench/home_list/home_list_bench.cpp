// The home list with 100,000 entries of rich-text content: handing the entries to the list,
// scrolling from the first card to the last (painting every page on the way), and the memory the
// list holds meanwhile.
#include "home/home_entry.h"
#include "ui/home/entry_list_model.h"
#include "ui/home/entry_list_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <malloc.h>
#include <QRandomGenerator>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 100000;

// Heap memory in use, in MiB (what the allocator has handed out and not taken back; unlike the
// resident size, memory freed by an earlier benchmark does not count).
double heapInUseMiB() {
    // mallinfo2 reports sizes as size_t; the int fields of the older mallinfo wrap above 2 GiB.
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

QList<HomeEntry> makeEntries() {
    // The fixed seed makes both benchmarks work on the same entries.
    QRandomGenerator random(42);
    const QStringList words = {"garden", "meeting", "river", "coffee", "project", "letter",
                               "train",  "budget",  "recipe", "friend", "morning", "evening"};
    auto phrase = [&](int count) {
        QStringList picked;
        for (int i = 0; i < count; ++i)
            picked << words.at(random.bounded(words.size()));
        return picked.join(' ');
    };
    QList<HomeEntry> entries;
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        HomeEntry entry;
        entry.id = QString::number(1700000000000000LL + i);
        // In a raw string \n stays a backslash and an n, which is the JSON escape for a line
        // break. Each entry has 32 words on four lines: a bold title, a text line ending in
        // coloured italics, a bullet and an unchecked item.
        entry.content = QStringLiteral(
            R"([{"insert":"%1","attributes":{"bold":true}},{"insert":"\n%2 "},)"
            R"({"insert":"%3","attributes":{"italic":true,"color":"#FF00897B"}},)"
            R"({"insert":"\n%4"},{"insert":"\n","attributes":{"list":"bullet"}},)"
            R"({"insert":"%5"},{"insert":"\n","attributes":{"list":"unchecked"}}])")
                            .arg(phrase(3), phrase(14), phrase(4), phrase(6), phrase(5));
        // Entry 13 gets "2024-02-14 13:15:00"; days end at 28, so the date exists in each month.
        entry.date = QStringLiteral("2024-%1-%2 %3:15:00")
                         .arg(1 + i % 12, 2, 10, QChar('0'))
                         .arg(1 + i % 28, 2, 10, QChar('0'))
                         .arg(i % 24, 2, 10, QChar('0'));
        entry.type = i % 3 == 0 ? EntryType::Task : EntryType::Journal;
        entry.recurrence = i % 10 == 0 ? QStringLiteral("WEEKLY") : QStringLiteral("NONE");
        entry.syncFlags = QStringLiteral("000000000000000");
        entry.assignedTo = i % 25 == 0 ? QStringLiteral("sam@example.test") : QString();
        entries.append(entry);
    }
    return entries;
}

// Given to the views as their present moment, so a run does not depend on the day it takes place.
// It lies after the entries' dates, which are all in 2024.
QDateTime fixedNow() {
    return QDateTime(QDate(2025, 3, 10), QTime(9, 0));
}

void BM_HandEntriesToTheList(benchmark::State& state) {
    const QList<HomeEntry> entries = makeEntries();
    EntryListView view(fixedNow);
    view.resize(900, 700);
    view.show();
    for (auto _ : state) {
        view.entryModel().setEntries(entries);
        // Lays the items out at once, so the layout's cost falls inside the timed pass and the
        // scroll bar's range is up to date when it is read.
        view.doItemsLayout();
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.verticalScrollBar()->maximum());
    }
}
BENCHMARK(BM_HandEntriesToTheList)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollThroughTheWholeList(benchmark::State& state) {
    // Taken before the entries are made, so "list_MiB" covers the entries themselves as well as
    // what the view and its model add.
    const double before = heapInUseMiB();
    const QList<HomeEntry> entries = makeEntries();
    EntryListView view(fixedNow);
    view.resize(900, 700);
    view.show();
    view.entryModel().setEntries(entries);
    // The scroll loop takes its range and its step from the bar, so the view must have its size
    // and layout by then; a page step of zero would keep the loop from ending.
    view.doItemsLayout();
    QApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    int pages = 0;
    QElapsedTimer elapsed;
    for (auto _ : state) {
        pages = 0;
        elapsed.start();
        for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
            bar->setValue(value);
            // Paints this page before moving on. Left to the event loop, which does not run here,
            // the pages would not be painted one by one.
            view.viewport()->repaint();
            ++pages;
        }
    }
    state.counters["pages"] = pages;
    // The timer restarts with each pass, so this is the last pass divided by its own pages, with
    // max() guarding against a division by zero.
    state.counters["ms_per_page"] = double(elapsed.elapsed()) / std::max(pages, 1);
    state.counters["list_MiB"] = heapInUseMiB() - before;
}
BENCHMARK(BM_ScrollThroughTheWholeList)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
