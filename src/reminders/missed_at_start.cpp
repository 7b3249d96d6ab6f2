#include "reminders/missed_at_start.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "reminders/last_run_keeper.h"
#include "reminders/missed_reminders.h"
#include "reminders/notification_service.h"
#include "store/c_query.h"

#include <QPointer>

namespace reminders {

namespace {

const QStringList kColumns = reminderRecordColumns();

ReminderRecord fromRow(const TextRow& row) {
    return reminderFromColumns(kColumns, row);
}

} // namespace

QCoro::Task<> raiseMissedReminders(CQuery* cQ, NotificationService* notifications,
                                   LastRunKeeper* lastRun, const Clock* clock) {
    const std::optional<QDateTime> previous = lastRun->lastRun();
    const QDateTime now = clock->now();
    lastRun->keep(now);
    lastRun->keepWhileRunning(*notifications);
    if (!previous)
        co_return;
    // The services live as long as the program; a test may end it while the rows are read.
    const QPointer<NotificationService> alive(notifications);
    QList<ReminderRecord> stored;
    try {
        const QString sql = QStringLiteral("SELECT ") + kColumns.join(QStringLiteral(", ")) +
                            QStringLiteral(" FROM USER_REMINDERS WHERE ISDELETED = 0");
        auto loading = cQ->arrayQuery(sql);
        const QList<TextRow> rows = co_await loading;
        for (const TextRow& row : rows)
            stored.append(fromRow(row));
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error loading missed reminders: ") +
                           QString::fromUtf8(error.what()));
        co_return;
    }
    if (!alive)
        co_return;
    auto raised = raiseMissedOccurrences(
        notifications, missedOccurrences(stored, *previous, now, clock->localZone()));
    co_await raised;
}

} // namespace reminders
