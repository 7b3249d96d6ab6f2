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

// Stores `row` as a new reminder, or over `existing`, switched on: the old version's
// notifications are cancelled, the row is written in one statement (a new one active, under a
// new id; an edited one keeps its id and its sync flags and is switched on with the same write),
// read back, and its notifications are armed. A kill at any point leaves the old row or the new
// one, never a half-written or switched-off reminder. True when the reminder was written.
//
// When anything fails before the write lands, nothing stored has changed and the old version's
// notifications are armed again if it was on; the error is shown as a brief error notice and the
// answer is false. The caller reloads its list either way.
QCoro::Task<bool> savePrompt(PromptServices services, StoredPrompt row,
                             std::optional<ReminderRecord> existing);

} // namespace reminders
