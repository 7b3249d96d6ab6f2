#pragma once

#include <QCoroTask>

class Clock;
class CQuery;
class LastRunKeeper;
class NotificationService;

namespace reminders {

// What the program does for reminders when it starts: reads the moment it last ran, keeps the
// present one in its place (before anything is shown, so that a second start never shows the
// same occurrence again), starts keeping it while running, then shows once every occurrence of
// an active reminder that fell in between (at most the last seven days), marked as missed.
// Nothing is shown on the first run. Errors end as a console line.
QCoro::Task<> raiseMissedReminders(CQuery* cQ, NotificationService* notifications,
                                   LastRunKeeper* lastRun, const Clock* clock);

} // namespace reminders
