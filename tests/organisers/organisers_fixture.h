#pragma once

#include "platform/settings_preferences_store.h"
#include "scripted_organiser_dialogs.h"
#include "support/console_capture.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"
#include "support/scripted_asker.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <optional>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// One VIRTUAL_NOTEBOOKS row as a test writes it; a payload of none is NULL.
struct NotebookRow {
    QString id;
    QString name;
    std::optional<QString> payload = QStringLiteral("{}");
    int sortOrder = 0;
    int deleted = 0;
};

// One USER_URLS row as a test writes it; a title of none is NULL.
struct LinkRow {
    QString id;
    std::optional<QString> title;
    QString url = QStringLiteral("https://example.test");
    int deleted = 0;
};

// Records the addresses handed to the desktop, which answers `answer` to each.
class AnsweringUrlLauncher final : public UrlLauncher {
public:
    bool canLaunch(const QUrl& url) const override {
        asked.append(url.toString());
        return answer;
    }
    bool launch(const QUrl& url) override {
        launched.append(url.toString());
        return answer;
    }

    bool answer = true;
    mutable QStringList asked;
    QStringList launched;
};

// Holds the database thread busy until released (or destroyed), so that whatever is sent after it
// waits: the way to keep a load running while a test closes its drawer.
class DatabaseGate {
public:
    explicit DatabaseGate(AppDatabase& database);
    ~DatabaseGate();
    void release();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The organisers' logic over a real database file, real preferences in a temporary folder, a
// journal service that talks to a loopback server, scripted dialogs and a clock set to Monday
// 10 March 2025, 12:00 in Berlin.
class OrganisersTest : public testing::Test {
protected:
    OrganisersTest();
    ~OrganisersTest() override;

    void insertNotebooks(const QList<NotebookRow>& rows);
    void insertLinks(const QList<LinkRow>& rows);
    // Statements run on a separate connection (e.g. a trigger that makes writes fail).
    void prepare(const QStringList& statements) { database.prepareFile(statements); }
    QStringList column(const QString& sql) const { return database.column(sql); }
    // One row of `table` where `idColumn` = `id`, its columns joined by "|" (NULL as "<null>").
    QString storedRow(const QString& table, const QString& idColumn, const QString& id,
                      const QStringList& columns) const;
    // The same of the row inserted last.
    QString newestRow(const QString& table, const QStringList& columns) const;

    // Logs a user in so that syncs reach the server (which answers 500 unless told otherwise).
    void logIn();
    // Queues one successful sync reply carrying `notebooks` (server rows) as "serverNotebooks".
    void expectSuccessfulSync(const QString& serverNotebooksJson = QStringLiteral("[]"));
    int syncRequests() const;

    template <typename T> T run(QCoro::Task<T> task) { return testsupport::runTask(std::move(task)); }

    ConsoleCapture console;
    TempSettingsScope settingsScope;
    std::shared_ptr<SettingsPreferencesStore> preferences =
        std::make_shared<SettingsPreferencesStore>();
    LoopbackHttpServer server;
    testsupport::ServiceGraph graph;
    DatabaseFixture& database = graph.database;
    std::shared_ptr<SettableClock> clock = graph.clock;
    AnsweringUrlLauncher launcher;
    ScriptedAsker asker;
    ScriptedOrganiserDialogs dialogs;

    // The clock's moment as the writers stamp it.
    const QString kNowText = QStringLiteral("2025-03-10T12:00:00");
    const QString kNowMicros = QStringLiteral("1741604400000000");
};
