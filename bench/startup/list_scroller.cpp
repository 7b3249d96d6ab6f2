#include "list_scroller.h"

#include "ui/home/entry_list_model.h"
#include "ui/home/entry_list_view.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>

namespace {

// Every card in the viewport shows a read entry.
bool visibleCardsRead(const EntryListView& list) {
    const QModelIndex top = list.indexAt(QPoint(list.viewport()->width() / 2, 1));
    const QModelIndex bottom =
        list.indexAt(QPoint(list.viewport()->width() / 2, list.viewport()->height() - 2));
    if (!top.isValid())
        return true;
    const int last = bottom.isValid() ? bottom.row() : list.entryModel().rowCount() - 1;
    for (int row = top.row(); row <= last; ++row)
        if (list.entryModel().entryAt(row).id.isEmpty())
            return false;
    return true;
}

// The first screen is in place before the places of the other rows: waits until the row count
// has not changed for two seconds (at most a minute).
void waitForWholeList(const EntryListView& list) {
    QElapsedTimer total;
    total.start();
    QElapsedTimer unchanged;
    unchanged.start();
    int rows = list.entryModel().rowCount();
    while (unchanged.elapsed() < 2000 && total.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (list.entryModel().rowCount() != rows) {
            rows = list.entryModel().rowCount();
            unchanged.restart();
        }
    }
}

} // namespace

std::vector<double> scrollWholeListByPages(EntryListView& list) {
    waitForWholeList(list);
    QScrollBar* bar = list.verticalScrollBar();
    std::vector<double> times;
    while (bar->value() < bar->maximum()) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() + bar->pageStep());
        list.viewport()->repaint();
        if (!visibleCardsRead(list)) {
            while (!visibleCardsRead(list))
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            list.viewport()->repaint();
        }
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}
