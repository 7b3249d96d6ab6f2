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

} // namespace

std::vector<double> scrollWholeListByPages(EntryListView& list) {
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
