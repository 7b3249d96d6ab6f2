#pragma once

#include "support/console_capture.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

// A journal service over a real database file, real preferences in a temporary folder, a
// loopback server and a clock the test sets (Berlin, 2025-03-01 10:20:30 local).
class SyncTest : public ::testing::Test {
protected:
    SyncTest();

    JournalService& service() { return *graph.journal; }
    PreferencesStore& preferences() { return *graph.platform.preferences; }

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
    LoopbackHttpServer server;
    testsupport::ServiceGraph graph;
    DatabaseFixture& database = graph.database;
    std::shared_ptr<SettableClock> clock = graph.clock;
    std::shared_ptr<FixedAppInfo> appInfo = graph.appInfo;
    ConsoleCapture console;
};

// Readable failure output for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
