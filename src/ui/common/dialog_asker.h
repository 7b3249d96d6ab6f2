#pragma once

#include "kit/screen_asker.h"

#include <QPointer>
#include <QWidget>

class BriefMessages;

// The asking interface answered with real dialogs shown over a screen, without blocking the event
// loop, and with the window's brief messages. A screen owns one and hands it to its controller.
class DialogAsker : public ScreenAsker {
public:
    DialogAsker(QWidget* screen, BriefMessages& briefMessages)
        : m_screen(screen)
        , m_briefMessages(briefMessages) {}

    QCoro::Task<std::optional<int>> askChoice(ChoiceQuestion question) override;
    QCoro::Task<std::optional<LinkAnswer>> askForLink(LinkPrompt prompt) override;
    void showBrief(const QString& text, BriefTone tone, int durationMs) override;
    void clearBriefs() override;

private:
    QPointer<QWidget> m_screen;
    BriefMessages& m_briefMessages;
};
