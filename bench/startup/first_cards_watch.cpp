/*
 * Finds the moment the entry list first paints with a loaded top entry, and reads this process's
 * age and resident memory from /proc. The event filter only observes and lets each event through.
 * Both readings give -1 if their file cannot be opened.
 */
#include "first_cards_watch.h"

#include "ui/home/entry_list_model.h"
#include "ui/home/entry_list_view.h"

#include <QEvent>
#include <QFile>
#include <QTimer>

#include <ctime>
#include <unistd.h>

FirstCardsWatch::FirstCardsWatch(std::function<void(EntryListView&)> onFirstCards,
                                 QObject* parent)
    : QObject(parent)
    , m_onFirstCards(std::move(onFirstCards)) {}

bool FirstCardsWatch::eventFilter(QObject* watched, QEvent* event) {
    if (m_seen || event->type() != QEvent::Paint)
        return false;
    // A scroll area's contents are painted on its viewport, a child widget, so the list is looked
    // up as the parent.
    auto* list = qobject_cast<EntryListView*>(watched->parent());
    if (!list || watched != list->viewport())
        return false;
    const EntryListModel& model = list->entryModel();
    if (model.rowCount() == 0 || model.entryAt(0).id.isEmpty())
        return false;
    // Set before the callback is queued, so another paint in between cannot queue a second one.
    m_seen = true;
    // After this paint has been delivered.
    QTimer::singleShot(0, list, [this, list] { m_onFirstCards(*list); });
    return false;
}

double millisecondsSinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis; the start time is field 22.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // The split begins at field 3, which puts field 22 at index 19.
    const double startTicks = fields.value(19).toDouble();
    timespec now{};
    // The start time is counted from boot with suspended time included, as this clock does.
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 +
                         static_cast<double>(now.tv_nsec) / 1e6;
    return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The kernel gives this figure in kB, so 204800 becomes 200 MiB.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}
