// Wipe Data and Factory Reset on a device whose journal lives on one real sync server running in
// this process on a free port of 127.0.0.1.

#include "home/home_calendar_marks.h"
#include "home/home_controller.h"
#include "home/home_menu_commands.h"
#include "home/scripted_interactions.h"
#include "support/console_capture.h"
#include "support/in_process_server.h"
#include "support/memory_preferences.h"
#include "support/run_task.h"
#include "support/service_graph.h"
#include "sync/accounts_login.h"
#include "sync/accounts_registration.h"
#include "sync/memory_session_token_store.h"
#include "sync/sync_wire.h"

#include <gtest/gtest.h>

// GoogleTest finds this by looking in the namespace of QString, so it has to stand outside the
// unnamed namespace below. It makes failed comparisons print readable text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Registered in SetUp() and used again for the login after the factory reset, so both have to use
// the same pair.
const QString kUser = QStringLiteral("ann");
const QString kPassword = QStringLiteral("pw of ann");

// Gives each test a registered, signed-in device whose rows are already on the server. That makes
// a wipe reversible: whatever comes back later can only have come from the server.
class HomeResetServerTest : public ::testing::Test {
protected:
    // The server starts first because its address, with the port it was given, goes into the
    // service graph and the controller. A fatal failure in here, also one inside seedTheServer(),
    // keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        graph = std::make_unique<testsupport::ServiceGraph>(testsupport::ServiceGraphSetup{
            QDateTime(), "Europe/Berlin", server.baseUrl(), preferences, sessionTokens, nullptr});
        graph->createStartupSchema();
        controller = std::make_unique<HomeController>(
            HomeServices{graph->database.query(), graph->database.database(), *graph->journal,
                         *graph->notifications, *preferences, *graph->clipboard, *graph->clock,
                         *graph->appInfo, server.baseUrl()},
            interactions, interactions);
        controller->setTimings({std::chrono::milliseconds(0), std::chrono::milliseconds(0)});

        RegistrationController registration(graph->journal->server());
        testsupport::runTask(
            registration.registerAccount(kUser, kUser + QStringLiteral("@example.org"), kPassword));
        // Registering also signs the user in; without the stored user and token the first sync in
        // seedTheServer() could not succeed.
        ASSERT_TRUE(preferences->getInt(prefkeys::kCurrentUserId).has_value());
        ASSERT_TRUE(sessionTokens->token.has_value());
        seedTheServer();
    }

    void TearDown() override {
        // The client first: its open keep-alive connections would hold the server's workers.
        controller.reset();
        // Lets events still queued at the controller's end run while the services it was given by
        // reference exist.
        testsupport::processEventsFor(std::chrono::milliseconds(20));
        graph.reset();
        server.stop();
    }

    // Two entries, a reminder, a quick link and a notebook written here and synced.
    void seedTheServer() {
        write(QStringLiteral("Bought bread"));
        write(QStringLiteral("Called the bank"));
        // A once-off reminder next year: the home screen arms it on every refresh.
        const QString reminderYear = QString::number(QDate::currentDate().year() + 1);
        // These rows are written straight into the tables, so they carry ISDIRTY 1 themselves to
        // be picked up by the sync below.
        graph->database.prepareFile(
            {"INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, "
             "RECURRENCE_RULE, TARGET_YEAR, TARGET_MONTH, TARGET_DAY, IS_ACTIVE, "
             "SHOW_ON_CALENDAR, UPDATEDAT, ISDIRTY) VALUES ('1741600000000000', 'Water plants', "
             "'body', '9', '0', 'ONCE', " + reminderYear + ", 6, 1, 1, 1, "
             "'2025-03-10T10:00:00', 1)",
             "INSERT INTO USER_URLS (URL_ID, TITLE, URL, UPDATEDAT, ISDIRTY) VALUES "
             "('1741600000000001', 'Docs', 'https://example.org', '2025-03-10T10:00:00', 1)",
             "INSERT INTO VIRTUAL_NOTEBOOKS (NOTEBOOK_ID, NAME, QUERY_PAYLOAD, UPDATEDAT, "
             "ISDIRTY) VALUES ('1741600000000002', 'Tasks', "
             "'{\"searchText\":\"\",\"includeTags\":[],\"excludeTags\":[],\"entryType\":1}', "
             "'2025-03-10T10:00:00', 1)"});
        ASSERT_TRUE(testsupport::runTask(graph->journal->syncWithServer()));
        // Nothing may be left unsynced here, because the wipe test later expects its question to
        // speak of exactly 1 change.
        ASSERT_EQ(column("SELECT COUNT(*) FROM JOURNAL_ENTRIES WHERE ISDIRTY = 1"),
                  QStringList{"0"});
    }

    // An empty id makes a new entry. The fixed day, 2025-03-10, is the one the calendar checks
    // look for.
    void write(const QString& content) {
        EXPECT_TRUE(testsupport::runTask(graph->journal->saveRichEntry(
            QString(), content, QString(), EntryType::Journal, QStringLiteral("2025-03-10"))));
    }

    QStringList column(const QString& sql) const { return graph->database.column(sql); }
    QStringList storedContents() const {
        return column("SELECT ENTRYCONTENT FROM JOURNAL_ENTRIES ORDER BY ENTRYCONTENT");
    }
    QStringList linksAndNotebooks() const {
        return column("SELECT URL_ID FROM USER_URLS") +
               column("SELECT NOTEBOOK_ID FROM VIRTUAL_NOTEBOOKS");
    }
    // Reads what the home screen holds, while storedContents() reads the table; the tests compare
    // both, since one could change without the other. Sorting makes the order on the screen
    // irrelevant.
    QStringList listedContents() const {
        QStringList contents;
        for (const HomeEntry& entry : controller->list().entries())
            contents.append(entry.content);
        contents.sort();
        return contents;
    }
    // run() waits only for the task it is given. Work the controller has started in its own task
    // list ends here, so call this before checking results.
    void settle() { testsupport::runTask(controller->tasks().idle()); }
    void run(QCoro::Task<> task) { testsupport::runTask(std::move(task)); }
    HomeController& home() { return *controller; }

    InProcessServer server;
    ConsoleCapture console;
    // Shared with the service graph, so a test can look at, or replace, the values that the
    // services work with.
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<MemorySessionTokenStore> sessionTokens =
        std::make_shared<MemorySessionTokenStore>();
    std::unique_ptr<testsupport::ServiceGraph> graph;
    // Declared before the controller, which keeps references to it, and therefore destroyed after
    // it.
    ScriptedInteractions interactions;
    std::unique_ptr<HomeController> controller;
};

TEST_F(HomeResetServerTest, wipeEmptiesListAndCalendarKeepsLinksAndNotebooksAndTheNextSyncRestores) {
    run(home().list()._refreshDashboard());
    // The calendar shows the month of the entries.
    const homecalendar::GridDays march = homecalendar::gridOfMonth(QDate(2025, 3, 1));
    run(home().list().showMarksOfDays(march.first, march.last));
    // These checks make sure there is something to lose; otherwise the emptiness after the wipe
    // would prove nothing.
    ASSERT_TRUE(home().list().datesWithEntries().contains("2025-03-10"));
    ASSERT_EQ(listedContents(), QStringList({"Bought bread", "Called the bank"}));
    ASSERT_EQ(home().list().reminders().size(), 1);
    ASSERT_FALSE(graph->notifications->pendingIds().isEmpty());
    const QStringList keptRows = linksAndNotebooks();
    ASSERT_EQ(keptRows.size(), 2);
    write(QStringLiteral("Not synced yet")); // lost by the wipe, as the question says

    interactions.answers = {homemenu::kConfirm};
    run(home()._wipeData());
    settle();
    ASSERT_EQ(interactions.questions.size(), 1);
    EXPECT_TRUE(interactions.questions[0].text.endsWith(
        "1 change on this device has not reached the server yet and will be lost."));
    EXPECT_EQ(column("SELECT COUNT(*) FROM JOURNAL_ENTRIES"), QStringList{"0"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM USER_REMINDERS"), QStringList{"0"});
    EXPECT_TRUE(home().list().entries().isEmpty());
    EXPECT_TRUE(home().list().datesWithEntries().isEmpty());
    EXPECT_TRUE(home().list().reminders().isEmpty());
    EXPECT_FALSE(home().list().isLoading());
    EXPECT_TRUE(graph->notifications->pendingIds().isEmpty());
    EXPECT_EQ(linksAndNotebooks(), keptRows);
    // Putting the sync time back to the beginning is what lets the next sync fetch the old rows
    // again and not just newer changes.
    EXPECT_EQ(preferences->getString(prefkeys::kLastSyncTime), syncwire::kBeginningOfTime);
    EXPECT_EQ(interactions.loginShown, 0);

    // No login comes first: the wipe keeps the session. The expected two entries also show that
    // "Not synced yet" is gone for good, as it existed only on this device.
    run(home()._silentSync());
    settle();
    EXPECT_EQ(storedContents(), QStringList({"Bought bread", "Called the bank"}))
        << console.lines().join("\n").toStdString();
    EXPECT_EQ(listedContents(), QStringList({"Bought bread", "Called the bank"}));
    EXPECT_TRUE(home().list().datesWithEntries().contains("2025-03-10"));
    ASSERT_EQ(home().list().reminders().size(), 1);
    EXPECT_EQ(home().list().reminders()[0].title, "Water plants");
    // The restored reminder has to be scheduled again as well, not merely listed.
    EXPECT_FALSE(graph->notifications->pendingIds().isEmpty());
    EXPECT_EQ(linksAndNotebooks(), keptRows);
    EXPECT_NE(preferences->getString(prefkeys::kLastSyncTime), syncwire::kBeginningOfTime);
}

TEST_F(HomeResetServerTest, factoryResetUnbindsForgetsTheSessionShowsLoginAndKeepsTheUser) {
    run(home().list()._refreshDashboard());
    const std::optional<qint64> user = preferences->getInt(prefkeys::kCurrentUserId);
    // Registering has also bound the device to the account. The reset must undo this binding while
    // the current user id stays.
    ASSERT_EQ(preferences->getInt(prefkeys::kLockedUserId), user);
    const QStringList keptRows = linksAndNotebooks();
    // Kept to be presented to the server again after the reset.
    const std::optional<QString> token = sessionTokens->token;

    // A cancelled question must leave the entries, the binding and the token as they were, and
    // must not lead to the login.
    interactions.answers = {0}; // Cancel
    run(home()._factoryReset());
    settle();
    EXPECT_EQ(storedContents(), QStringList({"Bought bread", "Called the bank"}));
    EXPECT_EQ(preferences->getInt(prefkeys::kLockedUserId), user);
    EXPECT_EQ(sessionTokens->token, token);
    EXPECT_EQ(interactions.loginShown, 0);

    interactions.answers = {homemenu::kConfirm};
    run(home()._factoryReset());
    settle();
    EXPECT_EQ(interactions.loginShown, 1);
    EXPECT_FALSE(preferences->getInt(prefkeys::kLockedUserId).has_value());
    EXPECT_FALSE(sessionTokens->token.has_value());
    EXPECT_EQ(preferences->getInt(prefkeys::kCurrentUserId), user);
    EXPECT_EQ(column("SELECT COUNT(*) FROM JOURNAL_ENTRIES"), QStringList{"0"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM USER_REMINDERS"), QStringList{"0"});
    EXPECT_EQ(linksAndNotebooks(), keptRows);
    EXPECT_EQ(preferences->getString(prefkeys::kLastSyncTime), syncwire::kBeginningOfTime);

    // Without the session the server refuses to sync; logging in again brings everything back.
    EXPECT_FALSE(testsupport::runTask(graph->journal->syncWithServer()));
    // The server ended the session too: the old token, were it still around, gets nothing.
    sessionTokens->token = token;
    EXPECT_FALSE(testsupport::runTask(graph->journal->syncWithServer()));
    sessionTokens->token.reset();
    // Neither refused sync may have brought rows back, so what is found after the login comes from
    // the last sync.
    EXPECT_EQ(column("SELECT COUNT(*) FROM JOURNAL_ENTRIES"), QStringList{"0"});
    LoginController login(graph->journal->server());
    testsupport::runTask(login.login(kUser, kPassword));
    // Logging in binds the device again, to the same account as before the reset.
    EXPECT_EQ(preferences->getInt(prefkeys::kLockedUserId), user);
    ASSERT_TRUE(testsupport::runTask(graph->journal->syncWithServer()));
    EXPECT_EQ(storedContents(), QStringList({"Bought bread", "Called the bank"}));
    EXPECT_EQ(column("SELECT TITLE FROM USER_REMINDERS"), QStringList{"Water plants"});
}

} // namespace
