/*
 * Finds the first hour, minute or once-off date of a record that is out of range, and turns that
 * finding into a yes or no with a console line.
 */
#include "reminders/stored_values.h"

#include "platform/console.h"
#include "reminders/reminder_rules.h"

#include <QDate>

namespace reminders {

namespace {

QString columnValue(const char* column, int value) {
    return QString::fromLatin1(column) + QStringLiteral(" \"") + QString::number(value) +
           QLatin1Char('"');
}

} // namespace

std::optional<QString> outOfRangeValue(const ReminderRecord& record) {
    const int hour = record.hour.value_or(0);
    if (hour < 0 || hour > 23)
        return columnValue("HOUR", hour);
    const int minute = record.minute.value_or(0);
    if (minute < 0 || minute > 59)
        return columnValue("MINUTE", minute);
    // A once-off date with a missing part passes unchecked, as do the dates of repeating rules.
    if (ruleKindOf(record) != RuleKind::Once || !record.year || !record.month || !record.day)
        return std::nullopt;
    // Tested ahead of the full date, so month 13 is reported as TARGET_MONTH, while day 31 of
    // month 4 gets past here and is reported as TARGET_DAY "31".
    if (*record.month < 1 || *record.month > 12)
        return columnValue("TARGET_MONTH", *record.month);
    if (!QDate(*record.year, *record.month, *record.day).isValid())
        return columnValue("TARGET_DAY", *record.day);
    return std::nullopt;
}

bool canArmAsStored(const ReminderRecord& record) {
    const std::optional<QString> value = outOfRangeValue(record);
    if (!value)
        return true;
    console::printLine(QStringLiteral("⚠️ REMINDER NOT SCHEDULED: \"%1\" (%2) stores %3, which "
                                      "is out of range.")
                           .arg(record.title, record.id, *value));
    return false;
}

} // namespace reminders
