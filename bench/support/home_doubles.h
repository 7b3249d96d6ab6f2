/*
 * Plays both the asker and the home screen's interactions in one object that finishes every
 * request at once without a window. Questions and link prompts return nullopt, editor and reminder
 * requests an invalid QVariant, and login and brief messages do nothing.
 */
#pragma once

#include "home/home_interactions.h"
#include "kit/screen_asker.h"

// A home screen that nobody answers: no dialog gets an answer, no screen opens.
class SilentInteractions final : public ScreenAsker, public HomeInteractions {
public:
    QCoro::Task<std::optional<int>> askChoice(ChoiceQuestion) override { co_return std::nullopt; }
    QCoro::Task<std::optional<LinkAnswer>> askForLink(LinkPrompt) override {
        co_return std::nullopt;
    }
    QCoro::Task<QVariant> openEditor(EditorRequest) override { co_return QVariant(); }
    QCoro::Task<QVariant> openReminders(std::optional<QString>, std::optional<QDate>,
                                        bool) override {
        co_return QVariant();
    }
    void showLogin() override {}
    void showBrief(const QString&, BriefTone, int) override {}
    void clearBriefs() override {}
};
