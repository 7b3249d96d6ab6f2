#pragma once

#include "platform/settings_preferences_store.h"
#include "reminders/prompt_settings_controller.h"
#include "reminders/prompt_settings_interactions.h"
#include "support/console_capture.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"
#include "support/scripted_asker.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"

#include <QTimeZone>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

inline QDateTime berlinAt(int y, int mo, int d, int h = 0, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Europe/Berlin"));
}

// Answers the screen's questions from scripts and records what it opened and closed with. The
// editor stands in for the dialog: it runs `editorWrites` (the row a dialog would store) and
// answers the next scripted result (false when none).
class ScriptedPromptInteractions final : public ScriptedAsker, public PromptSettingsInteractions {
public:
    QCoro::Task<bool> editPrompt(std::optional<qsizetype> editIndex) override {
        editorOpenings.append(editIndex);
        if (editorWrites)
            editorWrites();
        bool saved = false;
        if (!editorResults.empty()) {
            saved = editorResults.front();
            editorResults.pop_front();
        }
        co_return saved;
    }
    void closeScreen(std::optional<QString> result) override { closings.append(result); }

    std::function<void()> editorWrites;
    std::deque<bool> editorResults;
    QList<std::optional<qsizetype>> editorOpenings;
    QList<std::optional<QString>> closings;
};

// One USER_REMINDERS row as a test writes it; texts as stored, std::nullopt for NULL.
struct PromptRow {
    QString id{};
    QString title = QStringLiteral("Reminder");
    QString rule = QStringLiteral("DAILY");
    QString hour = QStringLiteral("9");
    QString minute = QStringLiteral("0");
    QString year{};
    QString month{};
    QString day{};
    QString weekdays{};
    QString shiftToFriday = QStringLiteral("0");
    QString showOnCalendar = QStringLiteral("1");
    QString isActive = QStringLiteral("1");
    std::optional<QString> syncFlags = QStringLiteral("000000000000000");
    int deleted = 0;
};

// A reminders screen controller over a real database file, a real notification service with a
// recording notifier, real preferences in a temporary folder, a journal service that talks to a
// loopback server, and a clock set to Monday 10 March 2025, 12:00 in Berlin.
class PromptSettingsTest : public testing::Test {
protected:
    PromptSettingsTest();
    ~PromptSettingsTest() override;

    // Builds the controller with the given parameters (the fixture starts with none).
    PromptSettingsController& makeScreen(PromptSettingsParameters parameters = {});
    PromptSettingsController& screen() { return *controller; }
    void run(QCoro::Task<> task) { testsupport::runTask(std::move(task)); }
    // Opens the screen and waits for its first load.
    void openAndSettle();
    // Waits until the controller's background work has ended.
    void settle();
    // Keeps the database thread busy for a while, so the statements sent next are answered only
    // after the caller's own steps have run.
    void holdDatabase();

    void insert(const QList<PromptRow>& rows);
    // One column of the reminder `id`, read back through a separate connection.
    QString stored(const QString& id, const QString& columnName) const;
    // The ids of the full list and of the visible list, in list order.
    QStringList listedIds() const;
    QStringList visibleIds() const;
    // Logs a user in and queues one successful, empty sync reply.
    void expectSuccessfulSync();

    ConsoleCapture console;
    TempSettingsScope settingsScope;
    std::shared_ptr<SettingsPreferencesStore> preferences =
        std::make_shared<SettingsPreferencesStore>();
    LoopbackHttpServer server;
    testsupport::ServiceGraph graph;
    DatabaseFixture& database = graph.database;
    std::shared_ptr<SettableClock> clock = graph.clock;
    std::unique_ptr<NotificationService>& notifications = graph.notifications;
    ScriptedPromptInteractions interactions;
    std::unique_ptr<PromptSettingsController> controller;
};
