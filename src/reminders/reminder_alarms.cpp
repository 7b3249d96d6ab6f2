/*
 * Carries a reminder's alarm requests and ids, as worked out by the batch code, to the
 * notification service one at a time, each awaited before the next.
 */
#include "reminders/reminder_alarms.h"

#include "platform/clock.h"
#include "reminders/notification_service.h"
#include "reminders/reminder_batches.h"
#include "reminders/stored_values.h"

namespace reminders {

QCoro::Task<> armReminder(NotificationService* notifications, const Clock* clock,
                          ReminderRecord reminder) {
    if (!canArmAsStored(reminder))
        co_return;
    for (const AlarmRequest& request : switchOnRequests(reminder, *clock)) {
        if (repeats(request)) {
            // The request is copied into the function, which may be called long after this loop
            // has ended; only the clock is held by pointer. The zone is read at each call, so a
            // later change of local zone applies to the next occurrence.
            NotificationService::NextMoment next = [request, clock](const QDateTime& after) {
                return nextRepeatAfter(request, after, clock->localZone());
            };
            auto scheduled =
                notifications->scheduleRecurringAlarm(request.body, request.id, request.rule,
                                                      request.time, request.title, std::move(next));
            co_await scheduled;
        } else {
            auto scheduled = notifications->scheduleRepeatingAlarm(
                request.body, request.id, request.rule, request.time, request.title, request.year,
                request.month, request.day);
            co_await scheduled;
        }
    }
}

QCoro::Task<> disarmReminder(NotificationService* notifications, ReminderRecord reminder) {
    // The ids come from the reminder's present rule and lists, so pass the record as it was when
    // armed.
    for (const qint64 id : switchOffIds(reminder)) {
        auto cancelled = notifications->cancelReminder(id);
        co_await cancelled;
    }
}

} // namespace reminders
