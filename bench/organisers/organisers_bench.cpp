// Opening each drawer over 1,000 rows: the left drawer with 1,000 virtual notebooks (load, parse
// of every payload, the list laid out and the drawer painted once) and the right drawer with
// 1,000 quick links, each beside the raw SQL read of the same rows, and the controllers' load
// alone. Each drawer opens inside one window that stays shown, as it opens over the home screen.
// Target: under 30 ms per opening.
#include "organisers/url_drawer_controller.h"
#include "organisers/virtual_notebooks_menu_controller.h"
#include "raw_sqlite.h"
#include "support/run_task.h"
#include "support/scripted_asker.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"
#include "ui/brief_messages.h"
#include "ui/organisers/drawer_list.h"
#include "ui/organisers/timeline_drawer.h"
#include "ui/organisers/url_drawer.h"
#include "ui/organisers/virtual_notebooks_menu.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 1000;

QStringList seedStatements() {
    QStringList notebooks;
    QStringList links;
    for (int i = 0; i < kRows; ++i) {
        notebooks << QStringLiteral("('%1', 'Notebook %1', '{\"searchText\":\"term %1\","
                                    "\"includeTags\":[],\"excludeTags\":[],\"entryType\":%2}', "
                                    "'', %3, '2025-03-01T08:00:00', 0, 0)")
                         .arg(1700000000000000LL + i)
                         .arg(i % 3 == 2 ? QStringLiteral("null") : QString::number(i % 3))
                         .arg(i % 7);
        links << QStringLiteral("('%1', '%2 link %1', 'https://example.test/%1', "
                                "'2025-03-01T08:00:00', 0, 0)")
                     .arg(1700000000000000LL + i)
                     .arg(i % 2 ? QStringLiteral("Work") : QStringLiteral("home"));
    }
    return {"INSERT INTO VIRTUAL_NOTEBOOKS (NOTEBOOK_ID, NAME, QUERY_PAYLOAD, ICON, SORT_ORDER, "
            "UPDATEDAT, ISDIRTY, ISDELETED) VALUES " +
                notebooks.join(','),
            "INSERT INTO USER_URLS (URL_ID, TITLE, URL, UPDATEDAT, ISDIRTY, ISDELETED) VALUES " +
                links.join(',')};
}

// The services over a seeded file; nobody is logged in, so the drawer's sync ends at once
// without a request.
struct Seeded {
    TempSettingsScope settings;
    testsupport::ServiceGraph graph;
    QWidget window;
    BriefMessages* brief = new BriefMessages(&window);

    Seeded() {
        graph.createStartupSchema();
        graph.database.prepareFile(seedStatements());
        window.resize(420, 860);
        window.show();
        QApplication::processEvents();
    }
    // Lays the opened drawer out in the window and paints it, as its first frame on screen.
    void showAndPaint(QWidget& drawer) {
        drawer.setGeometry(0, 0, 360, window.height());
        drawer.show();
        drawer.repaint();
    }
    OrganiserServices services() {
        return {graph.database.query(), *graph.journal, *graph.clock};
    }
};

void BM_OpenNotebooksDrawer(benchmark::State& state) {
    Seeded seeded;
    for (auto _ : state) {
        TimelineDrawer drawer(seeded.services(), *seeded.brief, nullptr, &seeded.window);
        testsupport::runTask(drawer.menu().controller().tasks().idle());
        seeded.showAndPaint(drawer);
        if (drawer.menu().list().rows().size() != kRows)
            throw std::runtime_error("the notebooks did not load");
    }
}
BENCHMARK(BM_OpenNotebooksDrawer)->Unit(benchmark::kMillisecond);

void BM_OpenQuickLinksDrawer(benchmark::State& state) {
    Seeded seeded;
    for (auto _ : state) {
        UrlDrawer drawer(seeded.services(), *seeded.graph.urlLauncher, *seeded.brief,
                         &seeded.window);
        testsupport::runTask(drawer.controller().tasks().idle());
        seeded.showAndPaint(drawer);
        if (drawer.list().rows().size() != kRows)
            throw std::runtime_error("the links did not load");
    }
}
BENCHMARK(BM_OpenQuickLinksDrawer)->Unit(benchmark::kMillisecond);

// The controllers' share of an opening: the query, and for notebooks the parse of every payload.
void BM_LoadNotebooksOnly(benchmark::State& state) {
    Seeded seeded;
    for (auto _ : state) {
        ScriptedAsker asker; // the load asks nothing
        VirtualNotebooksMenuController menu(seeded.services(), asker, nullptr);
        testsupport::runTask(menu._loadNotebooks());
        if (menu.notebooks().size() != kRows)
            throw std::runtime_error("the notebooks did not load");
    }
}
BENCHMARK(BM_LoadNotebooksOnly)->Unit(benchmark::kMillisecond);

void BM_LoadQuickLinksOnly(benchmark::State& state) {
    Seeded seeded;
    for (auto _ : state) {
        const QList<QuickLink> links =
            testsupport::runTask(quicklinkrows::load(seeded.graph.database.query()));
        if (links.size() != kRows)
            throw std::runtime_error("the links did not load");
    }
}
BENCHMARK(BM_LoadQuickLinksOnly)->Unit(benchmark::kMillisecond);

// The same rows read with the C API alone, for comparison.
void rawRead(benchmark::State& state, const char* sql) {
    Seeded seeded;
    sqlite3* db = nullptr;
    check(sqlite3_open(seeded.graph.database.databasePath().toUtf8().constData(), &db), db);
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
            ++rows;
        }
        sqlite3_finalize(statement);
        if (rows != kRows)
            throw std::runtime_error("the raw read missed rows");
    }
    sqlite3_close(db);
}

void BM_RawNotebooksRead(benchmark::State& state) {
    rawRead(state, "SELECT NOTEBOOK_ID, NAME, QUERY_PAYLOAD, ICON, SORT_ORDER, UPDATEDAT, ISDIRTY, "
                   "ISDELETED FROM VIRTUAL_NOTEBOOKS WHERE ISDELETED = 0 ORDER BY SORT_ORDER ASC");
}
BENCHMARK(BM_RawNotebooksRead)->Unit(benchmark::kMillisecond);

void BM_RawQuickLinksRead(benchmark::State& state) {
    rawRead(state, "SELECT URL_ID, TITLE, URL FROM USER_URLS WHERE ISDELETED = 0 ORDER BY TITLE");
}
BENCHMARK(BM_RawQuickLinksRead)->Unit(benchmark::kMillisecond);

} // namespace
