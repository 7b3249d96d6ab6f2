/*
 * Builds the program's services for a test on top of platform doubles. The constructor makes the
 * doubles, puts the same shared objects into the platform bundle, and last builds the two services
 * from them, so a test that moves the clock or reads the notifier works on what the services use.
 * The schema is a separate step that a test asks for.
 */
#include "support/service_graph.h"

#include "platform/http_client.h"
#include "platform/settings_preferences_store.h"
#include "store/schema.h"
#include "support/run_task.h"
#include "sync/server_access.h"

namespace testsupport {

ServiceGraph::ServiceGraph(ServiceGraphSetup setup)
    : clock(std::make_shared<SettableClock>(
          setup.now.isValid() ? setup.now : QDateTime::currentDateTime(), setup.zoneId))
    , appInfo(setup.appInfo ? setup.appInfo : std::make_shared<FixedAppInfo>())
    , clipboard(std::make_shared<MemoryClipboard>())
    , urlLauncher(std::make_shared<RecordingUrlLauncher>())
    , notifier(std::make_shared<RecordingNotifier>())
    , tray(std::make_shared<RecordingTray>()) {
    platform.clock = clock;
    platform.preferences = setup.preferences ? setup.preferences
                                             : std::make_shared<SettingsPreferencesStore>();
    platform.http = std::make_shared<NetworkHttpClient>();
    platform.sessionTokens = setup.sessionTokens;
    platform.appInfo = appInfo;
    platform.clipboard = clipboard;
    platform.urlLauncher = urlLauncher;
    platform.notifier = notifier;
    platform.tray = tray;
    platform.serverBaseUrl = setup.serverBaseUrl;
    notifications = std::make_unique<NotificationService>(*notifier, *tray, *clock);
    // Comes last because ServerAccess::over reads the bundle, which has to be filled by then.
    journal = std::make_unique<JournalService>(database.query(), ServerAccess::over(platform));
}

ServiceGraph::~ServiceGraph() = default;

void ServiceGraph::createStartupSchema() {
    runTask(database.query().genQuery());
    // Looking for the column first lets this run on a file that has it already, as SQLite refuses
    // to add a column twice.
    if (!database.columnsOf(QStringLiteral("JOURNAL_ENTRIES")).contains(QStringLiteral("IS_PINNED")))
        database.prepareFile(schema::startupColumnPatches().filter(QStringLiteral("IS_PINNED")));
}

} // namespace testsupport
