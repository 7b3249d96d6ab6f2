#pragma once

#include "reminders/reminder_record.h"

#include <QCoroTask>
#include <functional>

class Clock;
class CQuery;
class NotificationService;

// Switches reminders on and off: stores the new state and schedules or cancels the reminder's
// notifications. The reminders screen and its editor dialog drive it with their list.
class ReminderSwitch {
public:
    ReminderSwitch(CQuery& cQ, NotificationService& notifications, const Clock& clock)
        : m_cQ(cQ)
        , m_notifications(notifications)
        , m_clock(clock) {}

    // Sets reminder `index` of `reminders` active or not and calls `redraw` before anything is
    // awaited; the list is not touched afterwards, so the caller may change it meanwhile. Errors
    // reach the caller; the stored state then stays as written.
    QCoro::Task<> _togglePrompt(QList<ReminderRecord>* reminders, qsizetype index, bool isActive,
                                std::function<void()> redraw = {});

private:
    CQuery& m_cQ;
    NotificationService& m_notifications;
    const Clock& m_clock;
};
