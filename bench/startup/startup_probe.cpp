// The start of the program until its first screen of cards is painted, and a bare Qt window until
// its first paint, each as a whole process (see README.md):
//   startup_probe bare
//   startup_probe app FOLDER [--scroll [--watch-machine] [--pages-csv=FILE]]
//                                           FOLDER holds jotvale.db
//   startup_probe make FOLDER ENTRIES       writes a generated journal as FOLDER/jotvale.db
// The app runs the program's own start-up sequence (startApplication) with the user logged in, on
// doubles only for the desktop's notifier, tray, clipboard, URL launcher and session token; the
// sync server address is a closed local port. Each run prints one line of figures and quits.
#include "first_cards_watch.h"
#include "list_scroller.h"
#include "machine_watch.h"
#include "scroll_report.h"

#include "app/startup.h"
#include "journal_corpus.h"
#include "platform/app_info.h"
#include "platform/clock.h"
#include "platform/console_writer.h"
#include "platform/documents_folder.h"
#include "platform/http_client.h"
#include "platform/settings_preferences_store.h"
#include "store/app_database.h"
#include "support/notifier_doubles.h"
#include "support/platform_doubles.h"
#include "sync/memory_session_token_store.h"
#include "ui/app_services.h"
#include "ui/home/entry_list_view.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

class BareWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), palette().window());
        if (m_painted)
            return;
        m_painted = true;
        QTimer::singleShot(0, qApp, [] {
            std::printf("first paint %.1f ms after the process started; resident %.1f MiB\n",
                        millisecondsSinceProcessStart(), residentMiB());
            QCoreApplication::quit();
        });
    }

private:
    bool m_painted = false;
};

QCoro::Task<> showWindow(AppServices* services, const StartupPlatform* platform,
                         std::unique_ptr<QWidget>* window) {
    *window = co_await startApplication(*services, *platform);
    (*window)->resize(480, 900);
    (*window)->show();
}

int runBare() {
    BareWindow window;
    window.resize(480, 900);
    window.show();
    return QApplication::exec();
}

struct AppRun {
    QString folder;
    bool scroll = false;
    bool watchMachine = false;
    QString pagesCsv;
};

// app FOLDER [--scroll [--watch-machine] [--pages-csv=FILE]]; false when the words say otherwise.
bool parseAppRun(const QStringList& args, AppRun* run) {
    if (args.size() < 3)
        return false;
    run->folder = args.at(2);
    const QString csvPrefix = QStringLiteral("--pages-csv=");
    for (const QString& word : args.mid(3)) {
        if (word == QLatin1String("--scroll"))
            run->scroll = true;
        else if (word == QLatin1String("--watch-machine"))
            run->watchMachine = true;
        else if (word.startsWith(csvPrefix) && word.size() > csvPrefix.size())
            run->pagesCsv = word.mid(csvPrefix.size());
        else
            return false;
    }
    return run->scroll || (!run->watchMachine && run->pagesCsv.isEmpty());
}

int runApp(const AppRun& run) {
    // The program's preferences live in a folder of this run only, with the user logged in.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    auto preferences = std::make_shared<SettingsPreferencesStore>();
    preferences->setInt(QStringLiteral("current_userid"), 1);
    console::writeInBackground();

    PlatformBundle adapters;
    adapters.clock = std::make_shared<SystemClock>();
    adapters.preferences = preferences;
    adapters.http = std::make_shared<NetworkHttpClient>();
    adapters.sessionTokens = std::make_shared<MemorySessionTokenStore>();
    adapters.appInfo = std::make_shared<SystemAppInfo>();
    adapters.clipboard = std::make_shared<MemoryClipboard>();
    adapters.urlLauncher = std::make_shared<RecordingUrlLauncher>();
    adapters.notifier = std::make_shared<RecordingNotifier>();
    adapters.tray = std::make_shared<RecordingTray>();
    adapters.documents = std::make_shared<FixedDocumentsFolder>(run.folder);
    adapters.serverBaseUrl = QStringLiteral("http://127.0.0.1:9");
    const StartupPlatform platform{std::move(adapters),
                                   QDir(settings.path()).filePath(QStringLiteral("crash.txt"))};

    FirstCardsWatch watch([&run](EntryListView& list) {
        std::printf("first cards %.1f ms after the process started; resident %.1f MiB; %d rows\n",
                    millisecondsSinceProcessStart(), residentMiB(), list.model()->rowCount());
        std::fflush(stdout);
        std::unique_ptr<MachineWatch> machine;
        if (run.watchMachine)
            machine = std::make_unique<MachineWatch>();
        if (run.scroll) {
            const std::vector<PageScroll> pages = scrollWholeListByPages(list);
            printScrollFigures(pages);
            if (!run.pagesCsv.isEmpty())
                writePagesCsv(pages, run.pagesCsv);
            if (machine) {
                machine->stop();
                printMachineStalls(pages, *machine);
            }
        }
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    qApp->installEventFilter(&watch);

    AppServices services;
    std::unique_ptr<QWidget> window;
    QCoro::Task<> starting = showWindow(&services, &platform, &window);
    const int code = QApplication::exec();
    console::flush();
    return code;
}

int makeCorpus(const QString& folder, int entries) {
    corpus::CorpusOptions options;
    options.entries = entries;
    QDir().mkpath(folder);
    corpus::writeJournalCorpus(QDir(folder).filePath(AppDatabase::kFileName), options);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("bare") && args.size() == 2)
        return runBare();
    AppRun run;
    if (mode == QLatin1String("app") && parseAppRun(args, &run))
        return runApp(run);
    if (mode == QLatin1String("make") && args.size() == 4)
        return makeCorpus(args.at(2), args.at(3).toInt());
    std::fprintf(stderr,
                 "usage: startup_probe bare | app FOLDER [--scroll [--watch-machine] "
                 "[--pages-csv=FILE]] | make FOLDER ENTRIES\n");
    return 2;
}
