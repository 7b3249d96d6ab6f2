#pragma once

#include "platform/clock.h"

#include <QDateTime>

namespace reminders {

// The moment `date` `time` on the local wall clock of `clock`'s zone (the system's local time
// when the zone is not in the database).
inline QDateTime localMoment(const QDate& date, const QTime& time, const QTimeZone& zone) {
    return zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time);
}

inline QDateTime localMoment(const QDate& date, const QTime& time, const Clock& clock) {
    return localMoment(date, time, clock.localZone());
}

} // namespace reminders
