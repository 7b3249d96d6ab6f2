#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// What the reminders screen's logic asks of the screen around it, beside the shared asking
// interface (`ScreenAsker`, for confirmations and brief messages). The widget implements it with
// the editor dialog and the navigator; tests answer from scripts.
class PromptSettingsInteractions {
public:
    virtual ~PromptSettingsInteractions() = default;

    // Opens the editor dialog for the reminder at `editIndex` of the full list, or for a new one;
    // completes with true when it saved.
    virtual QCoro::Task<bool> editPrompt(std::optional<qsizetype> editIndex) = 0;
    // Closes the screen with a result for the home screen ("Journal", "Tasks", "ResetAll") or
    // with none.
    virtual void closeScreen(std::optional<QString> result) = 0;
};
