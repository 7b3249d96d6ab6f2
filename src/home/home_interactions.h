#pragma once

#include "store/entry_type.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// A question put to the user with buttons; the answer is the chosen button's number.
struct ChoiceButton {
    enum class Role { Plain, Primary, Destructive };
    QString label;
    int answer = 0;
    Role role = Role::Plain;
};

struct ChoiceQuestion {
    QString title;
    QString text;
    QList<ChoiceButton> buttons; // left to right
};

// What the editor is opened with from the home screen.
struct EditorRequest {
    std::optional<QString> entryId; // none: a new entry
    std::optional<QString> content;
    QString date;
    EntryType entryType = EntryType::Journal;
    std::optional<QString> assignedTo;
};

enum class BriefKind { Plain, Error, Success };

// Everything the home screen's logic asks of the screen around it: dialogs, other screens and the
// brief messages. The widget screen implements it; tests answer with scripted replies.
class HomeInteractions {
public:
    virtual ~HomeInteractions() = default;

    // The chosen button's answer, or none when the dialog was closed without one.
    virtual QCoro::Task<std::optional<int>> askChoice(ChoiceQuestion question) = 0;
    // Opens the editor above the home screen; completes with its result (true after a save).
    virtual QCoro::Task<QVariant> openEditor(EditorRequest request) = 0;
    // Opens the reminders screen with a notification's id or the selected day's key; completes
    // with its result (a text such as "Tasks", or none).
    virtual QCoro::Task<QVariant> openReminders(std::optional<QString> entryId,
                                                std::optional<QDate> selectedDay,
                                                bool animated) = 0;
    // Replaces the home screen by the login screen.
    virtual void showLogin() = 0;

    virtual void showBrief(const QString& text, BriefKind kind, int durationMs) = 0;
    virtual void clearBriefs() = 0;
};
