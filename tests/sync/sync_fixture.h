#pragma once

#include "platform/app_info.h"
#include "platform/http_client.h"
#include "platform/settings_preferences_store.h"
#include "support/console_capture.h"
#include "support/database_fixture.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"
#include "support/settable_clock.h"
#include "support/temp_folders.h"
#include "sync/journal_service.h"

#include <gtest/gtest.h>
#include "support/platform_doubles.h"

#include <nlohmann/json.hpp>

// A journal service over a real database file, real preferences in a temporary folder, a
// loopback server and a clock the test sets (Berlin, 2025-03-01 10:20:30 local).
class SyncTest : public ::testing::Test {
protected:
    SyncTest();

    JournalService& service() { return *m_service; }
    PreferencesStore& preferences() { return *m_preferences; }

    // Creates the schema through the program, then runs `statements` on a separate connection.
    void seed(const QStringList& statements);
    // Runs statements on a separate connection (also while a request is in flight).
    void rawExec(const QStringList& statements) const { database.prepareFile(statements); }
    QStringList column(const QString& sql) const { return database.column(sql); }

    // Runs one sync to its end.
    bool sync() { return testsupport::runTask(service().syncWithServer()); }

    // The payload of the recorded request `index`, decoded twice.
    nlohmann::ordered_json payloadOf(int index = 0) const;

    // A successful reply carrying `result` (a JSON object text) in "d".
    void replyWith(const nlohmann::ordered_json& result);

    TempSettingsScope settingsScope;
    DatabaseFixture database;
    LoopbackHttpServer server;
    std::shared_ptr<SettableClock> clock;
    std::shared_ptr<FixedAppInfo> appInfo;
    ConsoleCapture console;

private:
    std::shared_ptr<SettingsPreferencesStore> m_preferences;
    std::unique_ptr<JournalService> m_service;
};

// Readable failure output for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
