/*
 * Forwards a controller's questions to dialogs over the screen, and its short messages to the
 * brief message display.
 */
#include "ui/common/dialog_asker.h"

#include "ui/brief_messages.h"
#include "ui/common/choice_dialog.h"
#include "ui/common/insert_link_dialog.h"

QCoro::Task<std::optional<int>> DialogAsker::askChoice(ChoiceQuestion question) {
    // The task takes the parent and the question by value and keeps no reference to this object.
    return askWithChoiceDialog(m_screen, std::move(question));
}

QCoro::Task<std::optional<LinkAnswer>> DialogAsker::askForLink(LinkPrompt prompt) {
    return askWithInsertLinkDialog(m_screen, std::move(prompt));
}

void DialogAsker::showBrief(const QString& text, BriefTone tone, int durationMs) {
    m_briefMessages.showMessage(text, tone, durationMs);
}

void DialogAsker::clearBriefs() {
    m_briefMessages.hide();
}
