#pragma once

#include "organisers/organiser_dialogs.h"

#include <QList>

#include <deque>

// Answers the notebook-name prompt and types into the add-link dialog from scripts, recording what
// happened. The add-link dialog presses "Save" once per scripted form until a save closes it; when
// the script runs out the user presses "Cancel".
class ScriptedOrganiserDialogs final : public OrganiserDialogs {
public:
    QCoro::Task<std::optional<QString>> askNotebookName() override {
        ++nameAsked;
        if (names.empty())
            co_return std::nullopt;
        const std::optional<QString> name = names.front();
        names.pop_front();
        co_return name;
    }

    QCoro::Task<> showAddUrlDialog(SaveLink save) override {
        ++addDialogsShown;
        while (!forms.empty()) {
            const NewLinkForm form = forms.front();
            forms.pop_front();
            auto saving = save(form);
            const bool closed = co_await saving;
            saveAnswers.append(closed);
            if (closed)
                co_return;
        }
        ++cancelled;
    }

    std::deque<std::optional<QString>> names;
    std::deque<NewLinkForm> forms;

    int nameAsked = 0;
    int addDialogsShown = 0;
    QList<bool> saveAnswers; // one per press of "Save": true when it closed the dialog
    int cancelled = 0;
};
