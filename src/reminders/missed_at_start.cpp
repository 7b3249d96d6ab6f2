/*
 * Ties the last-run moment, the stored reminders and the notification service together at start.
 * The earlier moment has to be read first, since the keep that follows overwrites it.
 */
#include "reminders/missed_at_start.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "reminders/last_run_keeper.h"
#include "reminders/missed_reminders.h"
#include "reminders/notification_service.h"
#include "reminders/reminder_reader.h"

#include <QPointer>

namespace reminders {

QCoro::Task<> raiseMissedReminders(CQuery* cQ, NotificationService* notifications,
                                   LastRunKeeper* lastRun, const Clock* clock) {
    const std::optional<QDateTime> previous = lastRun->lastRun();
    // One reading of the clock is both the moment kept and the end of the span searched, so
    // nothing can fall between the two.
    const QDateTime now = clock->now();
    lastRun->keep(now);
    lastRun->keepWhileRunning(*notifications);
    if (!previous)
        co_return;
    // The services live as long as the program; a test may end it while the rows are read.
    const QPointer<NotificationService> alive(notifications);
    QList<ReminderRecord> stored;
    try {
        auto loading = readReminders(*cQ, QStringLiteral(" WHERE ISDELETED = 0"));
        stored = co_await loading;
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error loading missed reminders: ") +
                           QString::fromUtf8(error.what()));
        co_return;
    }
    if (!alive)
        co_return;
    // The list is built from this reading of the rows and handed over whole; reminders changed
    // while it is being shown do not alter it.
    auto raised = raiseMissedOccurrences(
        notifications, missedOccurrences(stored, *previous, now, clock->localZone()));
    co_await raised;
}

} // namespace reminders
