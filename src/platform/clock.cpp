/*
 * Reads time and zone from the system at each call; microsecondsSinceEpoch() uses std::chrono
 * because QDateTime stops at milliseconds.
 */
#include "platform/clock.h"

#include <chrono>

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

QTimeZone SystemClock::localZone() const {
    return QTimeZone::systemTimeZone();
}

QByteArray SystemClock::localZoneId() const {
    return QTimeZone::systemTimeZoneId();
}

qint64 SystemClock::microsecondsSinceEpoch() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
