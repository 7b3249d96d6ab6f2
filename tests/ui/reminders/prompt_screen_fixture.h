#pragma once

#include "platform/settings_preferences_store.h"
#include "support/console_capture.h"
#include "support/loopback_http_server.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"
#include "ui/brief_messages.h"
#include "ui/navigator.h"
#include "ui/reminders/prompt_settings_screen.h"

#include <QAbstractButton>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>

class PromptCard;

// What the stand-in editor was opened with.
struct EditorOpening {
    std::optional<ReminderRecord> existing;
    QDate initialDay;
};

// The reminders screen in a window with a navigator above a placeholder home screen, over a real
// database file, a real notification service with a recording notifier, real preferences in a
// temporary folder, a loopback server and a clock at Monday 10 March 2025, 12:00 in Berlin. The
// editor is a stand-in that records how it was opened, runs `editorWrites` and answers
// `editorSaves`.
class PromptScreenTest : public ::testing::Test {
protected:
    PromptScreenTest();
    ~PromptScreenTest() override;

    // Runs `statements` (after the schema exists) on the program's connection.
    void seed(const QStringList& statements);
    // Pushes the screen, opens it and waits for its first list.
    PromptSettingsScreen& openScreen(PromptSettingsParameters parameters = {});
    // Waits until the screen's work has ended and its state is drawn.
    void settle();
    void waitUntil(const std::function<bool()>& done);
    // The card of reminder `id`; fails the test when none is shown.
    PromptCard* cardOf(const QString& id) const;
    QStringList cardTitles() const;
    void clickDay(const QDate& day);
    QStringList column(const QString& sql) const { return database.column(sql); }

    TempSettingsScope settingsScope;
    LoopbackHttpServer server;
    std::shared_ptr<SettingsPreferencesStore> preferences =
        std::make_shared<SettingsPreferencesStore>();
    testsupport::ServiceGraph graph;
    DatabaseFixture& database = graph.database;
    std::unique_ptr<NotificationService>& notifications = graph.notifications;
    ConsoleCapture console;
    QWidget window;
    Navigator* navigator = nullptr;
    BriefMessages* brief = nullptr;
    PromptSettingsScreen* screen = nullptr;
    std::optional<QCoro::Task<QVariant>> closed; // completes with the screen's result

    QList<EditorOpening> editorOpenings;
    std::function<void()> editorWrites;
    bool editorSaves = false;
};

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
