#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

// Where the program reads the time and the local zone. Logic never asks the system directly, so
// tests can run at any moment and in any zone.
class Clock {
public:
    virtual ~Clock() = default;

    // The current moment, expressed in the local zone.
    virtual QDateTime now() const = 0;
    // The local zone; may be invalid when the platform names a zone the database lacks.
    virtual QTimeZone localZone() const = 0;
    // The platform's name of the local zone, as given (for example "Europe/Berlin").
    virtual QByteArray localZoneId() const = 0;
    // The current moment in microseconds since the Unix epoch (row identifiers need the finer
    // grain); by default the milliseconds of now().
    virtual qint64 microsecondsSinceEpoch() const { return now().toMSecsSinceEpoch() * 1000; }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    QTimeZone localZone() const override;
    QByteArray localZoneId() const override;
    qint64 microsecondsSinceEpoch() const override;
};
