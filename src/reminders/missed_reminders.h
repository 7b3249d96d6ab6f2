#pragma once

#include "reminders/reminder_record.h"

#include <QCoroTask>
#include <QDateTime>
#include <QTimeZone>

class NotificationService;

// Reminders that came due while the program was not running. Their timers only exist while it
// runs, so at start each occurrence since the program last ran is shown once, marked as missed.
namespace reminders {

// How far back the program looks for missed occurrences.
inline constexpr int kMissedDaysLookedBack = 7;

// One occurrence that came due while the program was not running.
struct MissedOccurrence {
    QDateTime moment;
    ReminderRecord reminder;
};

// The moments after `from`, up to and including `to`, at which the reminder's notifications
// would have come due, oldest first, one per moment: its rule's days at its time of day, with a
// monthly batch's days as the batch places them (a weekend day moved to the Friday before, also
// into the previous month). Whether the reminder is active is not looked at.
QList<QDateTime> occurrencesBetween(const ReminderRecord& reminder, const QDateTime& from,
                                    const QDateTime& to, const QTimeZone& zone);

// The occurrences of the active reminders that fell after `lastRun` and up to `now`, but at most
// the last seven days, oldest first. Reminders whose stored values name no time are left out.
QList<MissedOccurrence> missedOccurrences(const QList<ReminderRecord>& reminders,
                                          const QDateTime& lastRun, const QDateTime& now,
                                          const QTimeZone& zone);

// The body of a missed occurrence: the reminder's body and "(missed at yyyy-MM-dd HH:mm)" with
// the local date and time it was due, two line feeds apart (the note alone for an empty body).
QString missedBody(const QString& body, const QDateTime& moment);

// Shows each missed occurrence once, oldest first, titled as the reminder. A notification the
// desktop refuses is reported on the console; the others are still shown.
QCoro::Task<> raiseMissedOccurrences(NotificationService* notifications,
                                     QList<MissedOccurrence> missed);

} // namespace reminders
