#pragma once

#include "home/home_controller.h"
#include "platform/settings_preferences_store.h"
#include "support/console_capture.h"
#include "support/loopback_http_server.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"
#include "ui/brief_messages.h"
#include "ui/home/entry_card_painter.h"
#include "ui/home/journal_home_screen.h"
#include "ui/navigator.h"

#include <QAbstractItemModelTester>
#include <QVBoxLayout>
#include <gtest/gtest.h>

class ChoiceDialog;

// The home screen in a window over a real database file, with real preferences in a temporary
// folder, a loopback server, fake desktop notifications, a clipboard in memory and a clock at
// 2025-03-10 09:00 in Berlin.
class HomeScreenTest : public ::testing::Test {
protected:
    HomeScreenTest();
    ~HomeScreenTest() override;

    // Creates the schema through the program, then runs `statements` on a separate connection.
    void seed(const QStringList& statements);
    // An INSERT of one visible entry.
    static QString entryRow(const QString& id, const QString& content, const QString& date,
                            int type = 0, const QString& rule = QStringLiteral("NONE"),
                            const QString& flags = QStringLiteral("000000000000000"));

    // Builds the screen, shows it as the navigator's first screen and waits for its first list.
    JournalHomeScreen& openScreen();
    // Waits until the list is loaded and nothing is pending.
    void settle();

    // Clicks `action`'s place on the card in list row `row`.
    void clickCard(int row, CardAction action);
    // The item of the "More Options" menu with this text; null (and a failed test) when none has it.
    QAction* menuItem(const QString& text) const;
    // The question dialog that is open, waited for.
    ChoiceDialog* waitForDialog();
    void answerDialog(ChoiceDialog* dialog, const QString& buttonLabel);
    QStringList column(const QString& sql) const { return database.column(sql); }

    TempSettingsScope settingsScope;
    LoopbackHttpServer server;
    std::shared_ptr<SettingsPreferencesStore> preferences =
        std::make_shared<SettingsPreferencesStore>();
    testsupport::ServiceGraph graph;
    DatabaseFixture& database = graph.database;
    std::shared_ptr<SettableClock> clock = graph.clock;
    RecordingNotifier& notifier = *graph.notifier;
    RecordingTray& tray = *graph.tray;
    std::unique_ptr<NotificationService>& notifications = graph.notifications;
    std::unique_ptr<JournalService>& journal = graph.journal;
    MemoryClipboard& clipboard = *graph.clipboard;
    ConsoleCapture console;
    QWidget window;
    Navigator* navigator = nullptr;
    BriefMessages* brief = nullptr;
    JournalHomeScreen* screen = nullptr;
    // Checks the list model's signals and answers on every change; a broken rule aborts the test.
    std::unique_ptr<QAbstractItemModelTester> modelTester;
};

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
