/*
 * Works out from the stored rules which moments fell in a span of time and shows each as a
 * notification. missedOccurrences limits the span, filters the reminders and merges their moments
 * into one list ordered by time, which raiseMissedOccurrences then shows one after another,
 * waiting for each. Monthly reminders are walked month by month, the other kinds by asking for the
 * next occurrence again and again. A span excludes its start and includes its end, so two spans
 * that meet share no moment.
 */
#include "reminders/missed_reminders.h"

#include "platform/console.h"
#include "reminders/local_time.h"
#include "reminders/notification_service.h"
#include "reminders/reminder_batches.h"
#include "reminders/reminder_rules.h"
#include "reminders/stored_values.h"

#include <algorithm>

namespace reminders {

namespace {

QTime timeOf(const ReminderRecord& reminder) {
    return QTime(reminder.hour.value_or(0), reminder.minute.value_or(0));
}

QDateTime onWallClock(const QDateTime& moment, const QTimeZone& zone) {
    return zone.isValid() ? moment.toTimeZone(zone) : moment.toLocalTime();
}

// The days of a "MONTHLY" reminder, as its alarms place them: a day without the weekend rule on
// that very day of the month (none in a month too short for it), the last day, and a day under
// the weekend rule where its batch puts it.
QList<QDateTime> monthlyMoments(const ReminderRecord& reminder, const QDateTime& from,
                                const QDateTime& to, const QTimeZone& zone) {
    // A missing or empty list falls back to the single day, and a missing day to the 1st.
    const QList<int> entries = reminder.weekdays && !reminder.weekdays->isEmpty()
                                   ? *reminder.weekdays
                                   : QList<int>{reminder.day.value_or(1)};
    const bool shift = reminder.shiftToFriday.value_or(false);
    const QDate first = onWallClock(from, zone).date();
    const QDate last = onWallClock(to, zone).date();
    QList<QDateTime> moments;
    // A batch day can move back into the month before, so the month after `to` is looked at too.
    for (QDate month(first.year(), first.month(), 1); month <= last.addMonths(1);
         month = month.addMonths(1)) {
        for (int entry : entries) {
            // Stays null for a day the month lacks, such as 31 in April without the weekend rule;
            // localMoment then gives an invalid moment, which the check below drops.
            QDate date;
            if (entry == 0 || shift)
                date = batchDayOfMonth(month, entry);
            else if (entry >= 1 && entry <= month.daysInMonth())
                date = QDate(month.year(), month.month(), entry);
            const QDateTime moment = localMoment(date, timeOf(reminder), zone);
            if (moment.isValid() && moment > from && moment <= to)
                moments.append(moment);
        }
    }
    return moments;
}

} // namespace

QList<QDateTime> occurrencesBetween(const ReminderRecord& reminder, const QDateTime& from,
                                    const QDateTime& to, const QTimeZone& zone) {
    QList<QDateTime> moments;
    if (ruleKindOf(reminder) == RuleKind::Monthly) {
        moments = monthlyMoments(reminder, from, to, zone);
    } else {
        // Each result is where the next search starts, so occurrenceAfter has to move strictly
        // forward or turn invalid for this loop to end.
        for (QDateTime moment = occurrenceAfter(reminder, from, zone);
             moment.isValid() && moment <= to; moment = occurrenceAfter(reminder, moment, zone))
            moments.append(moment);
    }
    // std::unique removes only neighbours, hence the sort first. Equal moments arise under the
    // weekend rule, for example, when entries for a Saturday and the Sunday after it both move to
    // the same Friday.
    std::sort(moments.begin(), moments.end());
    moments.erase(std::unique(moments.begin(), moments.end()), moments.end());
    return moments;
}

QList<MissedOccurrence> missedOccurrences(const QList<ReminderRecord>& reminders,
                                          const QDateTime& lastRun, const QDateTime& now,
                                          const QTimeZone& zone) {
    // The later of the two wins: a last run ten days ago is cut to seven days ago, one from two
    // days ago stays as it is.
    const QDateTime from = std::max(lastRun, now.addDays(-kMissedDaysLookedBack));
    QList<MissedOccurrence> missed;
    for (const ReminderRecord& reminder : reminders) {
        if (!reminder.isActive || outOfRangeValue(reminder))
            continue;
        for (const QDateTime& moment : occurrencesBetween(reminder, from, now, zone))
            missed.append({moment, reminder});
    }
    // Stable, so reminders due at the same moment keep the order in which they were passed in.
    std::stable_sort(
        missed.begin(), missed.end(),
        [](const MissedOccurrence& a, const MissedOccurrence& b) { return a.moment < b.moment; });
    return missed;
}

QString missedBody(const QString& body, const QDateTime& moment) {
    const QString note = QStringLiteral("(missed at ") +
                         moment.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(")");
    return body.isEmpty() ? note : body + QStringLiteral("\n\n") + note;
}

// Takes the list by value because the coroutine outlives the calling expression: a reference to a
// temporary list would dangle after the first suspension.
QCoro::Task<> raiseMissedOccurrences(NotificationService* notifications,
                                     QList<MissedOccurrence> missed) {
    for (const MissedOccurrence& occurrence : missed) {
        try {
            auto shown = notifications->showReminderNow(
                occurrence.reminder.title,
                missedBody(occurrence.reminder.body.value_or(QString()), occurrence.moment));
            co_await shown;
        } catch (const std::exception& error) {
            console::printLine(QStringLiteral("The notification could not be shown: ") +
                               QString::fromUtf8(error.what()));
        }
    }
}

} // namespace reminders
