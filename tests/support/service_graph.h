#pragma once

#include "platform/platform_bundle.h"
#include "reminders/notification_service.h"
#include "support/database_fixture.h"
#include "support/notifier_doubles.h"
#include "support/platform_doubles.h"
#include "support/settable_clock.h"
#include "sync/journal_service.h"

#include <QDateTime>
#include <memory>

class PreferencesStore;
class SessionTokenStore;

namespace testsupport {

// How a test wants its service graph; every piece left empty gets its usual double.
struct ServiceGraphSetup {
    // The clock's moment and zone; the current moment when left invalid.
    QDateTime now;
    QByteArray zoneId = QByteArrayLiteral("Europe/Berlin");
    // The sync server's address, e.g. a LoopbackHttpServer's baseUrl().
    QString serverBaseUrl;
    // The real preferences store (inside the test's TempSettingsScope) unless one is handed in.
    std::shared_ptr<PreferencesStore> preferences;
    // None: no session token is kept or sent.
    std::shared_ptr<SessionTokenStore> sessionTokens;
    // A FixedAppInfo unless one is handed in.
    std::shared_ptr<FixedAppInfo> appInfo;
};

// The program's services over one fresh database file, built as start-up builds them but on
// platform doubles: a settable clock, a real HTTP client, a fixed app info, a clipboard in memory,
// a recording URL launcher, notifier and tray. The platform bundle holds them all (no documents
// folder: the database fixture keeps its own). The database file is not touched until the test
// uses it.
class ServiceGraph {
public:
    explicit ServiceGraph(ServiceGraphSetup setup = {});
    ~ServiceGraph();

    // Creates the schema through the program and adds the column start-up adds on top of it.
    void createStartupSchema();

    DatabaseFixture database;
    std::shared_ptr<SettableClock> clock;
    std::shared_ptr<FixedAppInfo> appInfo;
    std::shared_ptr<MemoryClipboard> clipboard;
    std::shared_ptr<RecordingUrlLauncher> urlLauncher;
    std::shared_ptr<RecordingNotifier> notifier;
    std::shared_ptr<RecordingTray> tray;
    PlatformBundle platform;
    std::unique_ptr<NotificationService> notifications;
    std::unique_ptr<JournalService> journal;
};

} // namespace testsupport
