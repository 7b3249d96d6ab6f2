/*
 * Carries one switch of a reminder through the caller's list, its database row and its scheduled
 * notifications, in that order. The list changes before the first suspension, and an exception
 * from the update ends the coroutine before the notifications are touched.
 */
#include "reminders/reminder_switch.h"

#include "platform/clock.h"
#include "reminders/reminder_alarms.h"
#include "store/c_query.h"
#include "store/encodings.h"

#include <stdexcept>

QCoro::Task<> ReminderSwitch::_togglePrompt(QList<ReminderRecord>* reminders, qsizetype index,
                                            bool isActive, std::function<void()> redraw) {
    if (index < 0 || index >= reminders->size())
        throw std::out_of_range("No reminder at this position.");
    (*reminders)[index].isActive = isActive;
    // Copied, since the list may have changed by the time the notification calls need the record.
    const ReminderRecord reminder = reminders->at(index);
    if (redraw)
        redraw();

    const QString sql = QStringLiteral(
        "UPDATE USER_REMINDERS SET IS_ACTIVE = ?, ISDIRTY = 1, UPDATEDAT = ? WHERE REMINDERID = ?");
    QList<SqlValue> params;
    params << (isActive ? QStringLiteral("1") : QStringLiteral("0"))
           << encodings::utcTimestampT(m_clock.now()) << reminder.id;
    auto update = m_cQ.execSql(sql, params);
    co_await update;

    if (isActive) {
        auto armed = reminders::armReminder(&m_notifications, &m_clock, reminder);
        co_await armed;
    } else {
        auto disarmed = reminders::disarmReminder(&m_notifications, reminder);
        co_await disarmed;
    }
}
