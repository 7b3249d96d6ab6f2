/*
 * Turns a date and time of day into UTC milliseconds and wraps that count as a QDateTime in the
 * same zone. The reading is first counted as if it were UTC; resolve() then corrects it with
 * offsets asked of the given zone or, when that is invalid, of the system's local time. ISO texts
 * without an offset and readings tied to a reference moment in a zone or local time take this same
 * path.
 */
#include "store/wall_clock.h"

namespace wallclock {

namespace {

qint64 wallReading(const QDate& date, const QTime& time) {
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

QDateTime at(const QDate& date, const QTime& time, const QTimeZone& zone) {
    const std::optional<qint64> utcMs = utcMsAt(date, time, zone);
    return utcMs ? momentIn(*utcMs, zone) : QDateTime();
}

std::optional<qint64> utcMsAt(const QDate& date, const QTime& time, const QTimeZone& zone) {
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const qint64 wallMs = wallReading(date, time);
    if (zone.isValid()) {
        // Berlin, 02:30 on the last Sunday of March: the offsets a day either side are 3600 and
        // 7200, and neither candidate (01:30 and 00:30 UTC) confirms its own offset, so the
        // smaller one gives 01:30 UTC, shown as 03:30. In October both candidates hold and the
        // earlier, 00:30 UTC, wins.
        return resolve(wallMs, [&zone](qint64 utc) {
            return zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utc, Qt::UTC));
        });
    }
    return resolve(wallMs, [](qint64 utc) {
        return QDateTime::fromMSecsSinceEpoch(utc, Qt::LocalTime).offsetFromUtc();
    });
}

QDateTime momentIn(qint64 utcMs, const QTimeZone& zone) {
    return zone.isValid() ? QDateTime::fromMSecsSinceEpoch(utcMs, zone)
                          : QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime);
}

QDateTime atSameClock(const QDate& date, const QTime& time, const QDateTime& reference) {
    switch (reference.timeSpec()) {
    case Qt::TimeZone:
        return at(date, time, reference.timeZone());
    case Qt::LocalTime:
        // A default-constructed QTimeZone is invalid, which utcMsAt() and momentIn() both take to
        // mean local time.
        return at(date, time, QTimeZone());
    case Qt::UTC:
    case Qt::OffsetFromUTC:
        // Fixed offsets skip nothing.
        if (!date.isValid() || !time.isValid())
            return {};
        return QDateTime(date, time, reference.timeSpec(), reference.offsetFromUtc());
    }
    return {};
}

QDateTime fromIsoText(const QString& iso, const QTimeZone& zone) {
    const QDateTime parsed = QDateTime::fromString(iso, Qt::ISODate);
    // A text with "Z" or an offset keeps its own time spec here; `zone` is not applied to it.
    if (parsed.isValid() && parsed.timeSpec() != Qt::LocalTime)
        return parsed;
    // No offset in the text. Qt reads such a text on the system's clock and refuses a skipped
    // time, so the fields are read as UTC (which skips nothing) and placed on the wall clock here.
    const QDateTime fields = QDateTime::fromString(iso + QLatin1Char('Z'), Qt::ISODate);
    if (fields.isValid())
        return at(fields.date(), fields.time(), zone);
    return parsed.isValid() ? at(parsed.date(), parsed.time(), zone) : QDateTime();
}

QString dayStartText(const QDate& date) {
    if (!date.isValid())
        return {};
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

} // namespace wallclock
