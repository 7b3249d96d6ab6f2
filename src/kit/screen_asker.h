#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What every screen's logic asks of the user: choices and confirmations, text prompts and brief
// messages. A screen's widget answers with real dialogs (`DialogAsker` in src/ui/common); the
// controller tests answer from a script (`ScriptedAsker` in tests/support).

// The look of a brief message.
enum class BriefTone { Plain, Error, Success };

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
    // The answer of the button that Enter presses and that holds the focus at first; none: no
    // button is the default.
    std::optional<int> defaultAnswer;

    // A confirmation: "Cancel" (answer 0) beside one button that confirms (answer 1).
    static ChoiceQuestion confirmation(QString title, QString text, QString confirmLabel,
                                       ChoiceButton::Role confirmRole);
};

// A text prompt with a title and an address field (the Insert Link dialog), and which answers may
// close it.
struct LinkPrompt {
    QString title;
    QString address;
    // The confirming button closes the prompt only for an answer this accepts; otherwise it stays
    // open.
    std::function<bool(const QString& title, const QString& address)> accepts;
};

// The two fields as the user left them when confirming.
struct LinkAnswer {
    QString title;
    QString address;
};

class ScreenAsker {
public:
    static constexpr int kBriefDurationMs = 4000;

    virtual ~ScreenAsker() = default;

    // The chosen button's answer, or none when the dialog was closed without one.
    virtual QCoro::Task<std::optional<int>> askChoice(ChoiceQuestion question) = 0;
    // The link's text and address; none when the user cancelled.
    virtual QCoro::Task<std::optional<LinkAnswer>> askForLink(LinkPrompt prompt) = 0;

    // A one-line notice; a new one replaces the one showing.
    virtual void showBrief(const QString& text, BriefTone tone, int durationMs) = 0;
    virtual void clearBriefs() = 0;
};
