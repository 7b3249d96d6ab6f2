#include "platform/clock.h"

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

QTimeZone SystemClock::localZone() const { return QTimeZone::systemTimeZone(); }

QByteArray SystemClock::localZoneId() const { return QTimeZone::systemTimeZoneId(); }
