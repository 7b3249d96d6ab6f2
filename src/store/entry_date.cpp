#include "store/entry_date.h"

#include "store/wall_clock.h"

namespace encodings {

QDateTime readEntryDate(const QString& stored, const QTimeZone& zone) {
    QString iso = stored;
    const qsizetype dot = iso.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        iso.truncate(dot);
    const qsizetype space = iso.indexOf(QLatin1Char(' '));
    if (space >= 0)
        iso[space] = QLatin1Char('T');
    const QDateTime moment = wallclock::fromIsoText(iso, zone);
    if (moment.isValid())
        return moment;
    // Only a bare day stands for its midnight: a day followed by an unreadable time is unreadable.
    const QDate day = QDate::fromString(iso, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? wallclock::at(day, QTime(0, 0), zone) : QDateTime();
}

} // namespace encodings
