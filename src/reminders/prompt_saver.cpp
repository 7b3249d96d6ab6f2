#include "reminders/prompt_saver.h"

#include "kit/screen_asker.h"
#include "platform/clock.h"
#include "reminders/reminder_alarms.h"
#include "reminders/reminder_reader.h"
#include "reminders/reminder_record.h"
#include "store/c_query.h"
#include "store/encodings.h"

namespace reminders {

namespace {

// TITLE to SHOW_ON_CALENDAR, in column order.
QList<SqlValue> ruleValues(const StoredPrompt& row) {
    QList<SqlValue> values;
    values << row.title << row.body << qint64(row.hour) << qint64(row.minute)
           << row.recurrenceRule << qint64(row.targetYear) << qint64(row.targetMonth)
           << qint64(row.targetDay) << row.weekdays << row.shiftToFriday << row.showOnCalendar;
    return values;
}

QCoro::Task<> insertPrompt(CQuery* cQ, StoredPrompt row, QString id, QString updatedAt) {
    const QString sql = QStringLiteral(
        "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, RECURRENCE_RULE, "
        "TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, "
        "IS_ACTIVE, UPDATEDAT, ISDIRTY, SYNC_FLAGS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, "
        "?, 1, '000000000000000')");
    QList<SqlValue> params;
    params << id;
    params << ruleValues(row);
    params << updatedAt;
    auto written = cQ->execSql(sql, params);
    co_await written;
}

// One statement, so the rule, the switch and the dirty mark land together or not at all.
QCoro::Task<> updatePrompt(CQuery* cQ, StoredPrompt row, QString id, QString updatedAt) {
    const QString sql = QStringLiteral(
        "UPDATE USER_REMINDERS SET TITLE = ?, BODY = ?, HOUR = ?, MINUTE = ?, RECURRENCE_RULE = ?, "
        "TARGET_YEAR = ?, TARGET_MONTH = ?, TARGET_DAY = ?, WEEKDAYS = ?, SHIFT_TO_FRIDAY = ?, "
        "SHOW_ON_CALENDAR = ?, IS_ACTIVE = 1, ISDIRTY = 1, UPDATEDAT = ? WHERE REMINDERID = ?");
    QList<SqlValue> params = ruleValues(row);
    params << updatedAt << id;
    auto written = cQ->execSql(sql, params);
    co_await written;
}

// The stored reminder with this id as the reminders screen reads it; none when it is not there.
QCoro::Task<std::optional<ReminderRecord>> readBack(CQuery* cQ, QString id) {
    QList<SqlValue> params;
    params << id;
    auto reading =
        readReminders(*cQ, QStringLiteral(" WHERE ISDELETED = 0 AND REMINDERID = ?"), params);
    const QList<ReminderRecord> rows = co_await reading;
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}

} // namespace

QCoro::Task<bool> savePrompt(PromptServices services, StoredPrompt row,
                             std::optional<ReminderRecord> existing) {
    bool written = false;
    QString failure;
    try {
        if (existing) {
            auto disarmed = disarmReminder(&services.notifications, *existing);
            co_await disarmed;
        }
        const QString id = existing ? existing->id : encodings::newRowId(services.clock);
        const QString updatedAt = encodings::utcTimestampT(services.clock.now());
        if (existing) {
            auto update = updatePrompt(&services.cQ, row, id, updatedAt);
            co_await update;
        } else {
            auto insert = insertPrompt(&services.cQ, row, id, updatedAt);
            co_await insert;
        }
        written = true;

        std::optional<ReminderRecord> saved;
        try {
            auto reading = readBack(&services.cQ, id);
            saved = co_await reading;
        } catch (const std::exception&) {
            // Not read back: it stays stored as written, and the caller's reload shows it.
        }
        if (!saved)
            co_return true;
        auto armed = armReminder(&services.notifications, &services.clock, *saved);
        co_await armed;
        co_return true;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }

    // The old version's notifications were cancelled before the write; a failed write changed
    // nothing stored, so a reminder that was on is armed again.
    if (existing && existing->isActive && !written) {
        try {
            auto rearmed = armReminder(&services.notifications, &services.clock, *existing);
            co_await rearmed;
        } catch (const std::exception&) {
            // The notice below already tells the user that saving failed.
        }
    }
    services.asker.showBrief(QString::fromLatin1(kSaveErrorPrefix) + failure, BriefTone::Error,
                             ScreenAsker::kBriefDurationMs);
    co_return false;
}

} // namespace reminders
