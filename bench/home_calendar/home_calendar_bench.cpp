// One full repaint of the home calendar's month grid with a year of entries and 1,000 reminders
// loaded the way the home screen loads them. Target: under 16 ms.
#include "home/home_controller.h"
#include "platform/clock.h"
#include "home_doubles.h"
#include "support/run_task.h"
#include "support/service_graph.h"
#include "support/temp_folders.h"
#include "ui/calendar/calendar_view.h"
#include "ui/home/home_calendar.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// A year of entries (three a day, every kind) and 1,000 reminders over every rule.
QStringList seedStatements() {
    // Each table is filled by one INSERT with its rows joined by commas: 1,095 entries and 1,000
    // reminders.
    QStringList statements;
    QStringList rows;
    // The hour k + 7 is 7 to 9, so it fits behind the written 0. Day 0 with k = 2 gives a task at
    // "2025-01-01 09:00:00", hidden like the rest of its day, as is each 17th day after it.
    const QDate first(2025, 1, 1);
    for (int day = 0; day < 365; ++day)
        for (int k = 0; k < 3; ++k)
            rows << QStringLiteral("('%1', 'entry', '%2 0%3:00:00', %4, %5, 'NONE', 0)")
                        .arg(QString::number(1700000000000000LL + day * 3 + k),
                             first.addDays(day).toString(Qt::ISODate))
                        .arg(k + 7)
                        .arg(k == 2 ? 1 : 0)
                        .arg(day % 17 == 0 ? 1 : 0);
    statements << "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRYDATE, ENTRY_TYPE, "
                  "ISHIDDEN, RECURRENCE_RULE, ISDELETED) VALUES " +
                      rows.join(',');
    const QStringList rules = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY", "ONCE", "WEEKDAYS",
                               "MONTHLY_NTH"};
    // The list is reused, and entry rows left in it would end up in the reminder INSERT.
    rows.clear();
    // The rule goes by i % 7 and the flags by other periods. Reminder 2 is MONTHLY with month 3,
    // day 2 and "1,15,0" as its weekdays, shown on the calendar and active.
    for (int i = 0; i < 1000; ++i) {
        const QString rule = rules.at(i % rules.size());
        rows << QStringLiteral("('r%1', 'Reminder %1', '', 9, 0, '%2', 2024, %3, %4, '%5', %6, "
                               "%7, %8, 0)")
                    .arg(i)
                    .arg(rule)
                    .arg(1 + i % 12)
                    .arg(i % 29)
                    .arg(rule == "MONTHLY" ? QStringLiteral("1,15,0") : QStringLiteral("2,5"))
                    .arg(i % 2)
                    .arg(i % 9 == 0 ? 0 : 1)
                    .arg(i % 4 == 0 ? 0 : 1);
    }
    statements << "INSERT INTO USER_REMINDERS (REMINDERID, TITLE, BODY, HOUR, MINUTE, "
                  "RECURRENCE_RULE, TARGET_YEAR, TARGET_MONTH, TARGET_DAY, WEEKDAYS, "
                  "SHIFT_TO_FRIDAY, SHOW_ON_CALENDAR, IS_ACTIVE, ISDELETED) VALUES " +
                      rows.join(',');
    return statements;
}

void BM_RepaintMonthGrid(benchmark::State& state) {
    TempSettingsScope settings;
    testsupport::ServiceGraph graph;
    DatabaseFixture& database = graph.database;
    // The seed statements only insert, so the tables have to be there first.
    graph.createStartupSchema();
    database.prepareFile(seedStatements());

    const Clock& clock = *graph.clock;
    SilentInteractions interactions;
    HomeController controller({database.query(), database.database(), *graph.journal,
                               *graph.notifications, *graph.platform.preferences,
                               *graph.clipboard, clock, *graph.appInfo,
                               QStringLiteral("https://example.test")},
                              interactions, interactions);
    // Both loads are waited for, so the reminders and the filter are in place before the calendar
    // is built.
    testsupport::runTask(controller.list()._loadActivePrompts());
    testsupport::runTask(controller.list()._updateFilterSelection(QStringLiteral("Journal")));

    HomeCalendar calendar(controller, clock);
    calendar.resize(900, 420);
    calendar.show();
    calendar.refresh();
    // Paging to May reads the marks of its 42 days.
    calendar.view().setFocusedDay(QDate(2025, 5, 14));
    // Waits for the reading that the paging set off; the check below would otherwise count marks
    // that are still on their way.
    testsupport::runTask(controller.tasks().idle());
    // Stops a run that would time a nearly empty grid. At most 3 of 42 days in a row are hidden
    // days, so at least 39 have visible entries, above the limit of 35.
    if (controller.list().reminders().size() != 1000 ||
        controller.list().datesWithEntries().size() < 35)
        throw std::runtime_error("the calendar's data did not load");
    // Handles the events still queued from showing and paging, so that they do not fall into the
    // first timed pass.
    QApplication::processEvents();
    // repaint() paints before it returns, while update() would only queue a paint that the loop
    // never waits for.
    for (auto _ : state)
        calendar.view().repaint();
}
BENCHMARK(BM_RepaintMonthGrid)->Unit(benchmark::kMillisecond);

} // namespace
