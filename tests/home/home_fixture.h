#pragma once

#include "home/home_controller.h"
#include "home/scripted_interactions.h"
#include "platform/settings_preferences_store.h"
#include "support/console_capture.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"
#include "sync/memory_session_token_store.h"

#include <QTimeZone>
#include <deque>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline const QString kServerBase = QStringLiteral("https://sync.example.test");
inline const QString kLinkPrefix = kServerBase + QStringLiteral("/entry/");

inline QDateTime berlin(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone("Europe/Berlin"));
}

// One JOURNAL_ENTRIES row as a test writes it.
struct EntryRow {
    QString id{};
    QString content = QStringLiteral("note");
    QString date = QStringLiteral("2025-03-10 09:00:00");
    int type = 0;
    int hidden = 0;
    std::optional<QString> syncFlags = QStringLiteral("000000000000000"); // none: NULL
    int pinned = 0;
    QString rule = QStringLiteral("NONE");
    int deleted = 0;
    int weekendBehaviour = 0;
};

// One USER_REMINDERS row; texts as stored.
struct ReminderRow {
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
    int deleted = 0;
};

// A home controller over a real database file, a real notification service with a recording
// notifier, real preferences in a temporary folder, a journal service that talks to a loopback
// server, and a clock set to Monday 10 March 2025, 12:00 in Berlin. Its waits are shortened.
class HomeTest : public testing::Test {
protected:
    HomeTest();
    ~HomeTest() override;

    HomeController& home() { return *controller; }
    void run(QCoro::Task<> task) { testsupport::runTask(std::move(task)); }

    void insert(const QList<EntryRow>& rows);
    void insertReminders(const QList<ReminderRow>& rows);
    QStringList column(const QString& sql) const { return database.column(sql); }
    // One column of the entry `id`, read back through a separate connection.
    QString stored(const QString& id, const QString& columnName) const;
    // The entry `id` as the home list would hold it.
    HomeEntry entryOf(const QString& id);
    // The ids of the listed entries, in list order (rows whose page is not read are empty).
    QStringList listedIds() const;
    // The same after every page of the list has been read.
    QStringList listedIdsReadInFull();
    // Waits until the controller's background work (refreshes, syncs) has ended.
    void settle();
    // Logs a user in and queues one successful, empty sync reply.
    void expectSuccessfulSync();

    ConsoleCapture console;
    TempSettingsScope settingsScope;
    std::shared_ptr<SettingsPreferencesStore> preferences =
        std::make_shared<SettingsPreferencesStore>();
    std::shared_ptr<MemorySessionTokenStore> sessionTokens =
        std::make_shared<MemorySessionTokenStore>();
    LoopbackHttpServer server;
    testsupport::ServiceGraph graph;
    DatabaseFixture& database = graph.database;
    std::shared_ptr<SettableClock> clock = graph.clock;
    RecordingNotifier& notifier = *graph.notifier;
    RecordingTray& tray = *graph.tray;
    std::unique_ptr<NotificationService>& notifications = graph.notifications;
    std::unique_ptr<JournalService>& journal = graph.journal;
    MemoryClipboard& clipboard = *graph.clipboard;
    FixedAppInfo& appInfo = *graph.appInfo;
    ScriptedInteractions interactions;
    std::unique_ptr<HomeController> controller;
    int changes = 0;
};
