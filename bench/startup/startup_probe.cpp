// The start of the program until its first screen of cards is painted, and a bare Qt window until
// its first paint, each as a whole process (see README.md):
//   startup_probe bare
//   startup_probe app FOLDER [--scroll]     FOLDER holds jotvale.db
//   startup_probe make FOLDER ENTRIES       writes a generated journal as FOLDER/jotvale.db
// The app runs the program's own start-up sequence (startApplication) with the user logged in, on
// doubles only for the desktop's notifier, tray, clipboard, URL launcher and session token; the
// sync server address is a closed local port. Each run prints one line of figures and quits.
#include "first_cards_watch.h"
#include "list_scroller.h"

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

#include <algorithm>
#include <cstdio>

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

void printScrollFigures(const std::vector<PageScroll>& pages) {
    if (pages.empty()) {
        std::printf("nothing to scroll\n");
        return;
    }
    std::vector<double> times;
    std::vector<long> blocked;
    int overFrame = 0;
    int overFrameWaiting = 0;
    int overFrameWorking = 0;
    int waiting = 0;
    for (const PageScroll& page : pages) {
        times.push_back(page.ms);
        blocked.push_back(page.blocked);
        waiting += page.waited ? 1 : 0;
        if (page.ms >= 16.0) {
            ++overFrame;
            overFrameWaiting += page.waited ? 1 : 0;
            overFrameWorking += page.cpuMs >= 16.0 ? 1 : 0;
        }
    }
    std::sort(times.begin(), times.end());
    std::sort(blocked.begin(), blocked.end());
    std::printf("scrolled %zu pages: median %.2f ms, 99th percentile %.2f ms, slowest %.2f ms; "
                "resident %.1f MiB\n",
                times.size(), times[times.size() / 2], times[times.size() * 99 / 100],
                times.back(), residentMiB());
    std::printf("%d pages waited for entries being read; %d pages took 16 ms or more, %d of them "
                "waiting, %d of them with 16 ms or more of the scrolling thread's own processor "
                "time\n",
                waiting, overFrame, overFrameWaiting, overFrameWorking);
    std::printf("the scrolling thread blocked %ld times in the median page, %ld in the 99th "
                "percentile\n",
                blocked[blocked.size() / 2], blocked[blocked.size() * 99 / 100]);
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].ms >= 16.0)
            std::printf("  page %zu at %.0f ms: %.2f ms, %.2f ms of it the thread's processor "
                        "time (%.2f ms in the kernel); blocked %ld times, preempted %ld times, "
                        "%ld memory pages faulted in, %ld of them from disk%s\n",
                        i + 1, pages[i].startedAtMs, pages[i].ms, pages[i].cpuMs,
                        pages[i].systemMs, pages[i].blocked, pages[i].preempted,
                        pages[i].pagesFaultedIn + pages[i].pagesFromDisk, pages[i].pagesFromDisk,
                        pages[i].waited ? ", waited" : "");
}

int runApp(const QString& folder, bool scroll) {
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
    adapters.documents = std::make_shared<FixedDocumentsFolder>(folder);
    adapters.serverBaseUrl = QStringLiteral("http://127.0.0.1:9");
    const StartupPlatform platform{std::move(adapters),
                                   QDir(settings.path()).filePath(QStringLiteral("crash.txt"))};

    FirstCardsWatch watch([scroll](EntryListView& list) {
        std::printf("first cards %.1f ms after the process started; resident %.1f MiB; %d rows\n",
                    millisecondsSinceProcessStart(), residentMiB(), list.model()->rowCount());
        std::fflush(stdout);
        if (scroll)
            printScrollFigures(scrollWholeListByPages(list));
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
    if (mode == QLatin1String("app") && (args.size() == 3 || args.size() == 4))
        return runApp(args.at(2), args.value(3) == QLatin1String("--scroll"));
    if (mode == QLatin1String("make") && args.size() == 4)
        return makeCorpus(args.at(2), args.at(3).toInt());
    std::fprintf(stderr,
                 "usage: startup_probe bare | app FOLDER [--scroll] | make FOLDER ENTRIES\n");
    return 2;
}
