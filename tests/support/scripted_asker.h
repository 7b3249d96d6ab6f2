#pragma once

#include "kit/screen_asker.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <vector>

// Answers a controller's questions from scripts and records everything it asked. A choice without
// a scripted answer is closed without one, or has its first button pressed when
// `pressFirstButtonByDefault` is set. A link answer the prompt would not accept leaves the
// prompt open, so the next scripted answer is typed into it; when the script runs out the user
// cancels.
class ScriptedAsker : public ScreenAsker {
public:
    struct Brief {
        QString text;
        BriefTone tone;
        int durationMs;
        bool operator==(const Brief&) const = default;
    };

    QCoro::Task<std::optional<int>> askChoice(ChoiceQuestion question) override {
        questions.append(question);
        if (answers.empty()) {
            if (pressFirstButtonByDefault && !question.buttons.isEmpty())
                co_return question.buttons.first().answer;
            co_return std::nullopt;
        }
        const std::optional<int> answer = answers.front();
        answers.pop_front();
        co_return answer;
    }
    QCoro::Task<std::optional<LinkAnswer>> askForLink(LinkPrompt prompt) override {
        prompts.push_back(prompt);
        while (!script.empty()) {
            const LinkAnswer answer = script.front();
            script.pop_front();
            if (prompt.accepts(answer.title, answer.address))
                co_return answer;
            ++refused;
        }
        co_return std::nullopt;
    }
    void showBrief(const QString& text, BriefTone tone, int durationMs) override {
        briefs.append({text, tone, durationMs});
        events.append(QStringLiteral("show ") + text);
    }
    void clearBriefs() override { events.append(QStringLiteral("clear")); }

    std::deque<std::optional<int>> answers;
    bool pressFirstButtonByDefault = false;
    std::deque<LinkAnswer> script;

    QList<ChoiceQuestion> questions;
    std::vector<LinkPrompt> prompts;
    int refused = 0;
    QList<Brief> briefs;
    QStringList events; // "clear" and "show <text>", in order
};
