#pragma once

#include "reminders/prompt_editor.h"

#include <QString>

namespace testsupport {

// A reminder as the editor saves it: daily at 9:30 from 2025-03-01, shown on the calendar.
inline reminders::StoredPrompt dailyReminder(const QString& title, const QString& body) {
    reminders::StoredPrompt row;
    row.title = title;
    row.body = body;
    row.hour = 9;
    row.minute = 30;
    row.recurrenceRule = QStringLiteral("DAILY");
    row.targetYear = 2025;
    row.targetMonth = 3;
    row.targetDay = 1;
    row.shiftToFriday = QStringLiteral("0");
    row.showOnCalendar = QStringLiteral("1");
    return row;
}

} // namespace testsupport
