#pragma once

#include "platform/clock.h"
#include "store/wall_clock.h"

#include <QDateTime>

namespace reminders {

// The moment `date` `time` on the local wall clock of `clock`'s zone (the system's local time
// when the zone is not in the database). A skipped time moves forward by the skip; a time shown
// twice is its first moment; an invalid date or time gives an invalid moment.
inline QDateTime localMoment(const QDate& date, const QTime& time, const QTimeZone& zone) {
    return wallclock::at(date, time, zone);
}

inline QDateTime localMoment(const QDate& date, const QTime& time, const Clock& clock) {
    return localMoment(date, time, clock.localZone());
}

} // namespace reminders
