#pragma once

#include "reminders/reminder_record.h"

#include <optional>

// Reminder rows may arrive by sync from other devices with values no editor here would write.
namespace reminders {

// The first stored value of `record` that names no time or date its rule could fire at, as the
// column and its value (`HOUR "25"`, `TARGET_DAY "31"`); none when the record can be armed.
// Checked: HOUR 0 to 23, MINUTE 0 to 59 and, for a once-off reminder, its date.
std::optional<QString> outOfRangeValue(const ReminderRecord& record);

// Whether `record` can be armed as stored; when it cannot, one console line names the reminder
// and the value. The row itself is left as it is.
bool canArmAsStored(const ReminderRecord& record);

} // namespace reminders
