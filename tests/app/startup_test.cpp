/*
 * Runs startApplication() from end to end and judges it by what it leaves behind: the window it
 * returns, the console lines, the database file, the stored preferences, the requests to the
 * server and the crash report. A test first arranges the clock, preferences, database or notifier
 * and then calls start(), which bundles them as adapters. A failing start yields the fallback
 * screen instead of the app window, while a database that cannot be prepared is reported on the
 * console and the app still opens.
 */
#include "app/crash_report.h"
#include "app/startup.h"
#include "platform/desktop_notifier.h"
#include "platform/http_client.h"
#include "platform/settings_preferences_store.h"
#include "support/console_capture.h"
#include "support/database_fixture.h"
#include "support/loopback_http_server.h"
#include "support/notifier_doubles.h"
#include "support/platform_doubles.h"
#include "support/run_task.h"
#include "support/settable_clock.h"
#include "support/temp_folders.h"
#include "ui/app_services.h"
#include "ui/calendar/calendar_view.h"
#include "ui/fallback_screen.h"
#include "ui/home/home_calendar.h"
#include "ui/home/journal_home_screen.h"
#include "ui/jotvale_app.h"
#include "ui/navigator.h"

#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testsupport::runTask;

namespace {

// Accepts the set-up silently until a test sets `fail`. The exception then stands for a start-up
// step that breaks, and its text is looked for in the crash report.
struct FakeNotifier final : DesktopNotifier {
    void setup(const QString&, NotificationShortcutPolicy) override {
        if (fail)
            throw std::runtime_error("The notification service refused the set-up.");
    }
    bool fail = false;
};

struct FakeTray final : TrayIcon {
    void setIcon(const QString&) override {}
    void addListener(TrayListener*) override {}
};

// A file that cannot be opened reads as an empty string, so a missing report shows up as a failed
// text check in the calling test.
QString readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// One start of the program against temporary folders, a settable clock, a loopback server and
// fake desktop parts, all handed in as main() hands in the real ones.
class StartupTest : public ::testing::Test {
protected:
    // Everything a test wants to differ must be in place before this call, including
    // recordingNotifier, which is picked here. The preferences store is built anew, so values
    // written earlier through another SettingsPreferencesStore reach the program through the
    // settings storage and not through a shared object.
    std::unique_ptr<QWidget> start() {
        PlatformBundle adapters;
        adapters.clock = clock;
        adapters.preferences = std::make_shared<SettingsPreferencesStore>();
        adapters.http = std::make_shared<NetworkHttpClient>();
        adapters.appInfo = std::make_shared<FixedAppInfo>();
        adapters.clipboard = std::make_shared<MemoryClipboard>();
        adapters.urlLauncher = std::make_shared<RecordingUrlLauncher>();
        // Both branches are converted to the base pointer because the conditional operator needs
        // one common type, and the two notifier classes are held by unrelated shared_ptr types.
        adapters.notifier = recordingNotifier ? std::shared_ptr<DesktopNotifier>(recordingNotifier)
                                              : std::shared_ptr<DesktopNotifier>(notifier);
        adapters.tray = tray;
        adapters.documents = documents;
        adapters.serverBaseUrl = server.baseUrl();
        return runTask(startApplication(services, {std::move(adapters), crashReportPath()}));
    }
    // The fixture makes crashFolder but not the "reports" folder inside it, so writing a report
    // includes creating that folder.
    QString crashReportPath() const { return crashFolder.filePath("reports/jotvale_crash.txt"); }
    // Gives an empty name when the window is not the app, as with the fallback screen, so the
    // comparison fails cleanly instead of following a null pointer.
    QString firstScreenName(QWidget* window) const {
        auto* app = dynamic_cast<JotvaleApp*>(window);
        return app ? app->navigator().top()->objectName() : QString();
    }

    // Members are destroyed in reverse order, so the services declared further down go before the
    // clock, server, documents folder and settings they were started with.
    TempSettingsScope settings;
    std::shared_ptr<TempDocumentsFolder> documents = std::make_shared<TempDocumentsFolder>();
    QTemporaryDir crashFolder;
    LoopbackHttpServer server;
    // Starts at the real time; tests that depend on a date set their own before start().
    std::shared_ptr<SettableClock> clock =
        std::make_shared<SettableClock>(QDateTime::currentDateTime(), "Europe/Berlin");
    std::shared_ptr<FakeNotifier> notifier = std::make_shared<FakeNotifier>();
    std::shared_ptr<FakeTray> tray = std::make_shared<FakeTray>();
    std::shared_ptr<RecordingNotifier> recordingNotifier; // used instead of `notifier` when set
    AppServices services;
    ConsoleCapture console;
};

TEST_F(StartupTest, firstStartCreatesTheDatabaseAndShowsTheLoginScreen) {
    const auto window = start();
    EXPECT_EQ(firstScreenName(window.get()), "LoginScreen");
    EXPECT_EQ(window->windowTitle(), "Jotvale");
    // The whole list is compared, so an extra warning during a normal start would fail the test as
    // well.
    EXPECT_EQ(console.lines(), QStringList({"Database successfully initialized on startup."}));

    DatabaseFixture file; // read the real file back with a separate connection
    const QString path = documents->filePath("jotvale.db");
    ASSERT_TRUE(QFile::exists(path));
    SqliteConnection raw(path);
    Statement version(raw, "PRAGMA user_version");
    ASSERT_TRUE(version.step());
    EXPECT_EQ(std::get<qint64>(version.column(0)), 10);
    Statement pinned(
        raw, "SELECT COUNT(*) FROM pragma_table_info('JOURNAL_ENTRIES') WHERE name = 'IS_PINNED'");
    ASSERT_TRUE(pinned.step());
    EXPECT_EQ(std::get<qint64>(pinned.column(0)), 1);
    EXPECT_TRUE(services.journalService.isAssigned());
    EXPECT_FALSE(QFile::exists(crashReportPath()));
}

TEST_F(StartupTest, anyStoredUserIdZeroIncludedOpensTheHomeScreen) {
    // Zero must count as a stored user. What matters is whether a value is present: the optional
    // checked below holds 0, which differs from an empty one.
    SettingsPreferencesStore().setInt("current_userid", 0);
    const auto window = start();
    EXPECT_EQ(firstScreenName(window.get()), "JournalHomeScreen");
    EXPECT_EQ(dynamic_cast<JotvaleApp*>(window.get())->userIdAtStart(), std::optional<qint64>(0));
    // The home screen's opening (its short waits, loads and silent sync) ends before the window
    // goes; a coroutine still waiting at the end of the process would never be resumed.
    testsupport::processEventsFor(std::chrono::milliseconds(500));
}

TEST_F(StartupTest, aStoredUserReachesHomeWhoseOpeningSyncsWithTheServerAndCountsDaysByTheClock) {
    // Far from the real date, so only the handed clock can have put "today" there.
    clock->setNow(QDateTime(QDate(2031, 7, 14), QTime(9, 30), QTimeZone("Europe/Berlin")));
    SettingsPreferencesStore().setInt("current_userid", 42);
    // Queued before the start so that the answer is ready whenever the sync asks. The value of "d"
    // is itself JSON written as a string, hence the escaped quotes.
    server.enqueueJson(R"({"d":"{\"status\":\"SUCCESS\"}"})");

    const auto window = start();
    ASSERT_EQ(firstScreenName(window.get()), "JournalHomeScreen");
    auto* home = qobject_cast<JournalHomeScreen*>(
        dynamic_cast<JotvaleApp*>(window.get())->navigator().top());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->calendar().view().today(), QDate(2031, 7, 14));
    // A month is represented by its first day, so 14 July 2031 shows as 1 July.
    EXPECT_EQ(home->calendar().view().shownMonth(), QDate(2031, 7, 1));

    // The sync may still be on its way when start() returns, so the test waits for it. The
    // assertion also keeps first() from being called on an empty list.
    ASSERT_TRUE(waitUntil([this] { return !server.requests().isEmpty(); }));
    const RecordedRequest& sync = server.requests().first();
    EXPECT_EQ(sync.method, "POST");
    EXPECT_EQ(sync.path, "/MobileSync.aspx/SYNCDATABASE");
    const auto outer = nlohmann::json::parse(sync.body.toStdString());
    // The payload is JSON inside a JSON string, so it takes a second parse to reach the user id.
    const auto payload = nlohmann::json::parse(outer.at("syncPayloadJson").get<std::string>());
    EXPECT_EQ(payload.at("UserID"), 42);
    // Let the opening finish before the window goes.
    testsupport::processEventsFor(std::chrono::milliseconds(500));
}

TEST_F(StartupTest, aReminderDueWhileTheProgramWasNotRunningIsShownAtStartMarkedAsMissed) {
    // Berlin is one hour ahead of UTC on these dates, so the last run was at 10:00 local time on
    // 11 March and it is now 10:00 on 12 March. A daily 09:30 reminder falls in that span once, on
    // 12 March; the one on 11 March came before the last run.
    clock->setNow(QDateTime(QDate(2025, 3, 12), QTime(10, 0), QTimeZone("Europe/Berlin")));
    SettingsPreferencesStore().setString("last_run_time", "2025-03-11T09:00:00.000Z");
    {
        // This connection creates the database and its tables, and the scope closes it before the
        // program opens the same file.
        AppDatabase db(*documents);
        CQuery cQ(db);
        runTask(cQ.execSql("INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, "
                           "RECURRENCE_RULE, IS_ACTIVE, ISDELETED) VALUES ('1', 'Plants', "
                           "'Water', '9', '30', 'DAILY', '1', 0)"));
    }
    // Must be set before start(), which otherwise hands in the plain fake that records nothing.
    recordingNotifier = std::make_shared<RecordingNotifier>();
    const auto window = start();
    EXPECT_EQ(firstScreenName(window.get()), "LoginScreen");

    ASSERT_TRUE(waitUntil([this] { return !recordingNotifier->shown.isEmpty(); }));
    // The wait above ends at the first notification. These extra 50 ms give a second one the
    // chance to appear, so that the count of one means something.
    testsupport::processEventsFor(std::chrono::milliseconds(50));
    ASSERT_EQ(recordingNotifier->shown.size(), 1);
    EXPECT_EQ(recordingNotifier->shown.first().title, "Plants");
    EXPECT_EQ(recordingNotifier->shown.first().body, "Water\n\n(missed at 2025-03-12 09:30)");
    // The start moves the stored time up to the clock's now, 10:00 in Berlin or 09:00 UTC, so the
    // next start counts from there.
    EXPECT_EQ(SettingsPreferencesStore().getString("last_run_time"), "2025-03-12T09:00:00.000Z");
}

TEST_F(StartupTest, olderDatabaseGainsTheStartupColumnsWithDefaultsOnOldRows) {
    {
        // A cut-down older layout without SYNC_FLAGS and IS_PINNED. The rows go in before the
        // columns exist, so the values read back later can only be the columns' defaults.
        SqliteConnection raw(documents->filePath("jotvale.db"));
        raw.exec("CREATE TABLE JOURNAL_ENTRIES (ENTRYID TEXT PRIMARY KEY, ENTRYCONTENT TEXT)");
        raw.exec("CREATE TABLE USER_REMINDERS (REMINDERID TEXT PRIMARY KEY)");
        raw.exec("INSERT INTO JOURNAL_ENTRIES VALUES ('old', 'text')");
        raw.exec("INSERT INTO USER_REMINDERS VALUES ('r')");
        raw.exec("PRAGMA user_version = 10"); // so only the start-up patches can add them
    }
    // The returned window is not kept and is destroyed at the end of this statement; the test
    // needs only the changed file.
    start();
    SqliteConnection raw(documents->filePath("jotvale.db"));
    Statement entries(raw, "SELECT SYNC_FLAGS, IS_PINNED FROM JOURNAL_ENTRIES");
    ASSERT_TRUE(entries.step());
    EXPECT_EQ(sqlValueToText(entries.column(0)), "000000000000000");
    EXPECT_EQ(sqlValueToText(entries.column(1)), "0");
    Statement reminders(raw, "SELECT SYNC_FLAGS FROM USER_REMINDERS");
    ASSERT_TRUE(reminders.step());
    EXPECT_EQ(sqlValueToText(reminders.column(0)), "000000000000000");
    EXPECT_EQ(console.lines(), QStringList({"Database successfully initialized on startup."}));
}

TEST_F(StartupTest, unopenableDatabaseIsANoticeNotACrash) {
    {
        SqliteConnection raw(documents->filePath("jotvale.db"));
        raw.exec("CREATE TABLE OTHER (A TEXT)");
        // SQLite keeps tables and indexes in one namespace. This index takes the name USER_URLS,
        // so a table of that name can no longer be created, although the file itself is a valid
        // database.
        raw.exec("CREATE INDEX USER_URLS ON OTHER (A)");
    }
    const auto window = start();
    EXPECT_EQ(firstScreenName(window.get()), "LoginScreen");
    const QStringList lines = console.lines();
    // One line in all: the notice takes the place of the success message. The assertion also
    // guards the indexing below.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("Database warm-up notice: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("USER_URLS")) << lines[0].toStdString();
    EXPECT_FALSE(QFile::exists(crashReportPath()));
}

TEST_F(StartupTest, unknownTimeZoneWritesTheCrashReportAndShowsTheFallback) {
    // A name the time-zone database does not hold makes an early step fail, ahead of the
    // notifications and the database, as the last checks show.
    clock->setZoneId("Bogus/Name");
    const auto window = start();
    auto* fallback = dynamic_cast<FallbackScreen*>(window.get());
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->message(), "Fatal Error. Check " + crashReportPath());
    EXPECT_EQ(fallback->findChild<QLabel*>()->text(), fallback->message());

    const QString report = readAll(crashReportPath());
    EXPECT_TRUE(report.startsWith("CRASH ERROR:\nThe local time zone \"Bogus/Name\" is not in the "
                                  "time-zone database.\n\nSTACKTRACE:\n"))
        << report.toStdString();
    // The fixed start checked above is 93 characters long, so more than 120 calls for at least 28
    // characters of trace.
    EXPECT_GT(report.size(), 120); // a trace follows
    // Nothing after the failed step ran.
    EXPECT_FALSE(services.notificationService.isAssigned());
    EXPECT_FALSE(QFile::exists(documents->filePath("jotvale.db")));
}

TEST_F(StartupTest, secondCrashReplacesTheEarlierReport) {
    // QFile does not create missing folders, so the report's folder has to be made before the old
    // report can be written.
    QDir().mkpath(QFileInfo(crashReportPath()).absolutePath());
    QFile old(crashReportPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // A long run of one letter makes leftovers easy to spot: if the new report were written over
    // the old one without truncating it, the tail would still contain "ooo".
    old.write(QByteArray(10000, 'o'));
    old.close();
    notifier->fail = true;
    start();
    const QString report = readAll(crashReportPath());
    EXPECT_TRUE(report.startsWith("CRASH ERROR:\nThe notification service refused the set-up.\n\n"))
        << report.left(200).toStdString();
    EXPECT_FALSE(report.contains("ooo"));
}

TEST_F(StartupTest, unreadablePreferencesAreAStartupFailure) {
    // Text under a key that is read as an integer. The failure must end in the fallback, not pass
    // as "no user stored", and the report must name the key.
    SettingsPreferencesStore().setString("current_userid", "not a number");
    const auto window = start();
    EXPECT_NE(dynamic_cast<FallbackScreen*>(window.get()), nullptr);
    EXPECT_TRUE(readAll(crashReportPath()).contains("current_userid"));
}

TEST_F(StartupTest, fallbackShowsEvenWhenTheReportCannotBeWritten) {
    clock->setZoneId("Bogus/Name");
    // A file where the report's folder should be makes the report unwritable.
    QFile blocker(crashFolder.filePath("reports"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto window = start();
    EXPECT_NE(dynamic_cast<FallbackScreen*>(window.get()), nullptr);
    // Failing to write the report must not raise a second error that would cost the user the
    // fallback screen.
    EXPECT_FALSE(QFile::exists(crashReportPath()));
}

TEST_F(StartupTest, servicesCannotBeAssignedASecondTime) {
    start();
    // start() has already filled this slot. A second assignment must throw, because replacing the
    // database would pull it from under the services that use it.
    EXPECT_THROW(services.db.assign(std::make_unique<AppDatabase>(*documents)), std::logic_error);
}

} // namespace
