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
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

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

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? std::string("none") : text;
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
    // Which timers fired in the scroll, and in how many pages of 16 ms or more.
    std::map<std::string, std::pair<int, int>> timers;
    for (const PageScroll& page : pages)
        for (const std::string& name : page.timersFired) {
            ++timers[name].first;
            timers[name].second += page.ms >= 16.0 ? 1 : 0;
        }
    for (const auto& [name, counts] : timers)
        std::printf("a timer of %s fired %d times, %d of them in pages of 16 ms or more\n",
                    name.c_str(), counts.first, counts.second);
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].ms >= 16.0)
            std::printf("  page %zu at %.1f ms: %.2f ms, %.2f ms of it the thread's processor "
                        "time (%.2f ms in the kernel); blocked %ld times, preempted %ld times, "
                        "%ld memory pages faulted in, %ld of them from disk; %ld events, "
                        "timers of %s%s\n",
                        i + 1, pages[i].startedAtMs, pages[i].ms, pages[i].cpuMs,
                        pages[i].systemMs, pages[i].blocked, pages[i].preempted,
                        pages[i].pagesFaultedIn + pages[i].pagesFromDisk, pages[i].pagesFromDisk,
                        pages[i].events, joined(pages[i].timersFired).c_str(),
                        pages[i].waited ? ", waited" : "");
}

// Which pages of the scroll fell in a moment the machine itself ran slow, as the watch saw it: a
// piece of its fixed work took three times its usual processor time or more.
void printMachineStalls(const std::vector<PageScroll>& pages, const MachineWatch& watch) {
    constexpr double stalled = 3.0;
    int stalls = 0;
    for (const MachineWatch::Piece& piece : watch.pieces())
        stalls += piece.cpuMs >= stalled * watch.usualCpuMs() ? 1 : 0;
    int duringStall = 0;
    int slowDuringStall = 0;
    int slowOtherwise = 0;
    for (const PageScroll& page : pages) {
        const bool inStall =
            watch.worstStretchDuring(page.startedAtMs, page.startedAtMs + page.ms) >= stalled;
        duringStall += inStall ? 1 : 0;
        if (page.ms >= 16.0)
            ++(inStall ? slowDuringStall : slowOtherwise);
    }
    std::printf("the machine watch ran %zu pieces of %.2f ms usual processor time, %d of them at "
                "%.0fx or more; %d pages overlapped such a piece, %d of them took 16 ms or more; "
                "%zu pages overlapped none, %d of them took 16 ms or more\n",
                watch.pieces().size(), watch.usualCpuMs(), stalls, stalled, duringStall,
                slowDuringStall, pages.size() - static_cast<std::size_t>(duringStall),
                slowOtherwise);
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].ms >= 16.0)
            std::printf("  page %zu: the watch's slowest piece meanwhile took %.1fx its usual "
                        "processor time\n",
                        i + 1,
                        watch.worstStretchDuring(pages[i].startedAtMs,
                                                 pages[i].startedAtMs + pages[i].ms));
}

// One line per page, for tools that set the pages against a profile of the same run.
void writePagesCsv(const std::vector<PageScroll>& pages, const QString& path) {
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return;
    }
    std::fprintf(file, "page,started_at_ms,ms,cpu_ms,system_ms,blocked,preempted,waited\n");
    for (std::size_t i = 0; i < pages.size(); ++i)
        std::fprintf(file, "%zu,%.3f,%.3f,%.3f,%.3f,%ld,%ld,%d\n", i + 1, pages[i].startedAtMs,
                     pages[i].ms, pages[i].cpuMs, pages[i].systemMs, pages[i].blocked,
                     pages[i].preempted, pages[i].waited ? 1 : 0);
    std::fclose(file);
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
