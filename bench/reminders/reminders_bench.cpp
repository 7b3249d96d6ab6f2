// The calendar redraws every visible day over the whole reminder list, and the reminders screen
// computes every reminder's next occurrence when it loads: both must fit well inside one frame
// (target: under 5 ms for 1,000 reminders).
#include "reminders/reminder_rules.h"
#include "support/settable_clock.h"

#include <benchmark/benchmark.h>

using namespace reminders;

namespace {

// A mix of every kind, including the ones the next-occurrence search cannot cut short (an empty
// weekday list searches nothing, a leap-day yearly reminder searches the whole window).
QList<ReminderRecord> reminderMix(int count) {
    QList<ReminderRecord> list;
    for (int i = 0; i < count; ++i) {
        ReminderRecord record;
        record.id = QString::number(1741600000000000LL + i);
        record.hour = i % 24;
        record.minute = i % 60;
        record.isActive = i % 5 != 0;
        record.showOnCalendar = i % 3 != 0;
        record.weekdays = QList<int>{};
        switch (i % 7) {
        case 0:
            record.rule = "MONTHLY";
            record.weekdays = QList<int>{0, 15, 31};
            record.shiftToFriday = i % 2 == 0;
            break;
        case 1:
            record.rule = "WEEKLY";
            record.weekdays = QList<int>{1 + i % 7};
            break;
        case 2:
            record.rule = "YEARLY";
            record.month = 2;
            record.day = 29;
            break;
        case 3:
            record.rule = "ONCE";
            record.year = 2026;
            record.month = 1 + i % 12;
            record.day = 1 + i % 28;
            break;
        case 4:
            record.rule = "MONTHLY_NTH";
            record.day = 1 + i % 5;
            record.weekdays = QList<int>{1 + i % 7};
            break;
        case 5:
            record.rule = "monthly";
            record.weekdays = QList<int>{31};
            break;
        default:
            record.rule = "WEEKLY"; // an empty list: never fires
            break;
        }
        list.append(record);
    }
    return list;
}

void BM_MonthGridMarks(benchmark::State& state) {
    const QList<ReminderRecord> list = reminderMix(static_cast<int>(state.range(0)));
    const QDate firstCell(2025, 3, 31); // the Monday that opens the April 2025 grid
    for (auto _ : state) {
        int marked = 0;
        for (int cell = 0; cell < 42; ++cell)
            marked += _hasReminderOnDate(firstCell.addDays(cell), list) ? 1 : 0;
        benchmark::DoNotOptimize(marked);
    }
}
BENCHMARK(BM_MonthGridMarks)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_NextOccurrences(benchmark::State& state) {
    const QList<ReminderRecord> list = reminderMix(static_cast<int>(state.range(0)));
    const SettableClock clock(
        QDateTime(QDate(2025, 3, 10), QTime(12, 0), QTimeZone("Europe/Berlin")), "Europe/Berlin");
    for (auto _ : state) {
        for (const ReminderRecord& record : list)
            benchmark::DoNotOptimize(_getNextOccurrence(record, clock));
    }
}
BENCHMARK(BM_NextOccurrences)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
