#pragma once

#include "home/home_interactions.h"
#include "support/scripted_asker.h"

#include <deque>

// Answers the screen's questions and opens its other screens from scripts, recording everything
// the logic asked for. An editor or reminders screen without a scripted result closes with an
// invalid QVariant.
class ScriptedInteractions final : public ScriptedAsker, public HomeInteractions {
public:
    struct RemindersOpening {
        std::optional<QString> entryId;
        std::optional<QDate> selectedDay;
        bool animated;
    };

    QCoro::Task<QVariant> openEditor(EditorRequest request) override {
        editorRequests.append(request);
        co_return next(editorResults);
    }
    QCoro::Task<QVariant> openReminders(std::optional<QString> entryId,
                                        std::optional<QDate> selectedDay, bool animated) override {
        remindersOpenings.append({entryId, selectedDay, animated});
        co_return next(remindersResults);
    }
    void showLogin() override { ++loginShown; }

    std::deque<QVariant> editorResults;
    std::deque<QVariant> remindersResults;

    QList<EditorRequest> editorRequests;
    QList<RemindersOpening> remindersOpenings;
    int loginShown = 0;

private:
    static QVariant next(std::deque<QVariant>& results) {
        if (results.empty())
            return QVariant();
        QVariant result = results.front();
        results.pop_front();
        return result;
    }
};
