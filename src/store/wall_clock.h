#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>

// Dates and times of day as people read them off a clock on the wall, turned into real moments.
//
// A wall-clock time does not always name exactly one moment: when daylight-saving time starts,
// the clocks skip an hour (02:30 in Berlin on the last Sunday of March never happens, and in
// Santiago some days have no 00:00), and when it ends they show an hour twice. Every place that
// puts a date and a time of day together goes through here, so that all of them agree:
// - a time inside a skipped stretch is moved forward by the stretch's length (02:30 becomes
//   03:30), as calendar programs do;
// - a time shown twice is the first of the two moments (still on summer time).
namespace wallclock {

// The moment `date` `time` on the wall clock of `zone`; with an invalid `zone`, of the system's
// local time. Invalid when the date or the time is invalid (an hour of 25, the 31st of April):
// nothing here makes up a time.
QDateTime at(const QDate& date, const QTime& time, const QTimeZone& zone);

// The moment `date` `time` on the wall clock that `reference` is expressed in (its zone, the
// system's local time, UTC or a fixed offset).
QDateTime atSameClock(const QDate& date, const QTime& time, const QDateTime& reference);

// An ISO 8601 date-time text. With an offset or "Z" it is that moment; without, it is a wall-clock
// time in `zone` (the system's local time when `zone` is invalid), read by `at`. Invalid when the
// text is not a date-time.
QDateTime fromIsoText(const QString& iso, const QTimeZone& zone);

// "yyyy-MM-dd 00:00:00": where `date` begins among stored wall-clock texts. Stored dates are
// compared as texts, so a day whose first moment is 01:00 still begins at its 00:00:00 text.
QString dayStartText(const QDate& date);

} // namespace wallclock
