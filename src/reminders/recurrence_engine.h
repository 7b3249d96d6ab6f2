#pragma once

#include "store/sql_value.h"

#include <QCoroTask>
#include <QDateTime>

class Clock;
class CQuery;
class NotificationService;

// What the engine works with; the process-wide services, handed in by the caller.
struct RecurrenceServices {
    CQuery& cQ;
    NotificationService& notifications;
    const Clock& clock;
};

// Repeating tasks: completing one creates its next occurrence as a new row and schedules a
// notification for it. The completed row itself is left to the caller. No state of its own.
class RecurrenceEngine {
public:
    // `task` holds the completed row's ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, RECURRENCE_RULE and
    // WEEKEND_BEHAVIOR as read from JOURNAL_ENTRIES. Never throws: a failure becomes a console line
    // and whatever was done before it stays done.
    static QCoro::Task<> processCompletedTask(KeyedRow task, RecurrenceServices services);

    // Completes the repeating task `completedId` whose row `task` holds (the columns above): its
    // next occurrence is inserted and the completed row hidden and marked dirty in one
    // transaction, so an interruption never leaves the task visible beside its next occurrence
    // (completing it again would make a second one). Then the notification is scheduled. A task
    // without a next date is only hidden (with a console line); a failed write throws and leaves
    // both rows as they were.
    static QCoro::Task<> completeAndHide(QString completedId, KeyedRow task,
                                         RecurrenceServices services);

    // The next occurrence after `date` under `rule`. DAILY and WEEKLY add elapsed time; MONTHLY
    // takes the same day of the next month (clamped to its length) at the same hour and minute,
    // then moves a weekend date by `weekendBehaviour` (1: to the Friday before, 2: to the Monday
    // after). Any other rule gives `date` unchanged.
    static QDateTime _calculateNextDate(const QDateTime& date, const QString& rule,
                                        int weekendBehaviour);

    // Every "[Alarm: yyyy-MM-dd" in `content` with its date replaced by `next`.
    static QString rewriteAlarmTags(const QString& content, const QDate& next);
};
