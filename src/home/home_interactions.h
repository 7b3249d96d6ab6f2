#pragma once

#include "store/entry_type.h"

#include <QCoroTask>
#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// What the editor is opened with from the home screen.
struct EditorRequest {
    std::optional<QString> entryId; // none: a new entry
    std::optional<QString> content;
    QString date;
    EntryType entryType = EntryType::Journal;
    std::optional<QString> assignedTo;
};

// The other screens the home screen's logic opens. It sits beside the shared asking interface
// (`ScreenAsker`, for dialogs and brief messages): the widget screen implements both, tests
// answer both from scripts.
class HomeInteractions {
public:
    virtual ~HomeInteractions() = default;

    // Opens the editor above the home screen; completes with its result (true after a save).
    virtual QCoro::Task<QVariant> openEditor(EditorRequest request) = 0;
    // Opens the reminders screen with a notification's id or the selected day's key; completes
    // with its result (a text such as "Tasks", or none).
    virtual QCoro::Task<QVariant> openReminders(std::optional<QString> entryId,
                                                std::optional<QDate> selectedDay,
                                                bool animated) = 0;
    // Replaces the home screen by the login screen.
    virtual void showLogin() = 0;
};
