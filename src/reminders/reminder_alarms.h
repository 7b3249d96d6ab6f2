#pragma once

#include "reminders/reminder_record.h"

#include <QCoroTask>

class Clock;
class NotificationService;

// The one way a reminder's notifications are armed and cancelled, whichever screen asks: the ids
// derive from the hash of the reminder's id text, so switching a reminder off silences whatever
// any screen armed for it, and arming it again replaces its alarms instead of adding to them.
namespace reminders {

// Arms the notifications of a switched-on reminder, one request after the other: a once-off
// reminder at its moment, a monthly batch as twelve single moments, and the repeating kinds
// ("DAILY", "WEEKLY", "WEEKDAYS", "YEARLY", the days of a "MONTHLY" reminder without the weekend
// rule) at their next occurrence, armed again for the following one each time they fire. A
// reminder whose stored values name no time it could fire at is left unarmed with a console line.
QCoro::Task<> armReminder(NotificationService* notifications, const Clock* clock,
                          ReminderRecord reminder);

// Cancels every id the reminder's current rule and lists arm. The services must outlive both calls.
QCoro::Task<> disarmReminder(NotificationService* notifications, ReminderRecord reminder);

} // namespace reminders
