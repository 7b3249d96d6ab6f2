/*
 * Gives tests a clock whose moment and zone are set apart from each other: a new zone leaves the
 * moment alone and changes only how now() expresses it.
 */
#pragma once

#include "platform/clock.h"

// A clock that shows whatever moment and zone the test sets.
class SettableClock final : public Clock {
public:
    explicit SettableClock(QDateTime now = QDateTime::currentDateTime(),
                           QByteArray zoneId = QTimeZone::systemTimeZoneId())
        : m_zoneId(std::move(zoneId))
        , m_now(std::move(now)) {}

    QDateTime now() const override {
        // An id that names no known zone gives an invalid QTimeZone; the moment then comes back as
        // it was set.
        const QTimeZone zone = localZone();
        return zone.isValid() ? m_now.toTimeZone(zone) : m_now;
    }
    QTimeZone localZone() const override { return QTimeZone(m_zoneId); }
    QByteArray localZoneId() const override { return m_zoneId; }

    void setNow(const QDateTime& now) { m_now = now; }
    void advance(qint64 milliseconds) { m_now = m_now.addMSecs(milliseconds); }
    void setZoneId(const QByteArray& zoneId) { m_zoneId = zoneId; }

private:
    QByteArray m_zoneId;
    QDateTime m_now;
};
