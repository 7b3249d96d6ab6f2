#pragma once

#include "reminders/prompt_editor.h"
#include "reminders/reminder_record.h"

#include <QCoroTask>
#include <optional>

class Clock;
class CQuery;
class NotificationService;
class ScreenAsker;

namespace reminders {

// What saving a reminder from the editor dialog needs. The asker shows the failure notice on the
// screen that opened the dialog.
struct PromptServices {
    CQuery& cQ;
    NotificationService& notifications;
    const Clock& clock;
    ScreenAsker& asker;
};

// The notice of a failed save, followed by the error.
inline constexpr const char* kSaveErrorPrefix = "Error saving reminder: ";

// Stores `row` as a new reminder, or over `existing`, and switches it on:
// the old version is switched off first, the row is written (a new one active, under a new id;
// an edited one keeps its id and its sync flags), read back, and switched on, which schedules its
// notifications. True when the reminder was written and switched on.
//
// When anything fails, the old version is switched back on if it was on, the error is shown as a
// brief error notice, and the answer is false; the caller reloads its list either way.
QCoro::Task<bool> savePrompt(PromptServices services, StoredPrompt row,
                             std::optional<ReminderRecord> existing);

} // namespace reminders
