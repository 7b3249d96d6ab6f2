#include "reminders/reminder_rules.h"

#include "reminders/local_time.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <vector>

namespace reminders {

namespace {

constexpr int kSearchDays = 730;
// Where reminders that never fire sort: the first moment of this day.
const QDate kFarFutureDay(2100, 1, 1);

const std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
const std::array<const char*, 7> kWeekdayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                  "Friday", "Saturday", "Sunday"};

QString monthName(int month) {
    return QString::fromLatin1(kMonthNames[std::clamp(month, 1, 12) - 1]);
}

// The weekday list of the weekly kinds: "weekdays", else the single "weekday" (absent: Monday).
QList<int> weeklyDays(const ReminderRecord& record) {
    if (record.weekdays)
        return *record.weekdays;
    return {record.weekday.value_or(1)};
}

// The day-of-month list of "MONTHLY": "weekdays" when it holds any, else "day" (absent: the 1st).
QList<int> monthlyDays(const ReminderRecord& record) {
    if (record.weekdays && !record.weekdays->isEmpty())
        return *record.weekdays;
    return {record.day.value_or(1)};
}

int nthWeekday(const ReminderRecord& record) {
    return record.weekdays && !record.weekdays->isEmpty() ? record.weekdays->first() : 1;
}

// The parts of a day that the rules read, taken apart once: QDate converts its day number to
// year, month and day on every call, and the calendar asks for thousands of days per frame.
struct CalendarDay {
    explicit CalendarDay(const QDate& date)
        : weekday(date.dayOfWeek()) {
        date.getDate(&year, &month, &day);
        daysInMonth = lengthOfMonth(year, month);
    }
    // Steps to the next day without converting day numbers.
    void advance() {
        weekday = weekday % 7 + 1;
        if (++day <= daysInMonth)
            return;
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
        daysInMonth = lengthOfMonth(year, month);
    }
    QDate date() const { return QDate(year, month, day); }

    static int lengthOfMonth(int year, int month) {
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return month == 2 && leap ? 29 : kDays[month - 1];
    }
    int year = 0;
    int month = 0;
    int day = 0;
    int weekday;
    int daysInMonth = 0;
};

bool monthlyEntryMatches(int entry, bool shift, const CalendarDay& date) {
    if (entry == 0)
        return date.day == date.daysInMonth;
    if (!shift)
        return date.day == entry;
    const int target = std::min(entry, date.daysInMonth);
    // The weekday of the target, from the date's own weekday.
    const int targetWeekday = ((date.weekday - 1 + (target - date.day)) % 7 + 7) % 7 + 1;
    int shifted = target;
    if (targetWeekday == Qt::Saturday)
        shifted -= 1;
    else if (targetWeekday == Qt::Sunday)
        shifted -= 2;
    // A target moved before the 1st lies in the previous month and matches nothing here.
    return shifted >= 1 && shifted == date.day;
}

bool matchesKind(RuleKind kind, const ReminderRecord& record, const CalendarDay& date) {
    switch (kind) {
    case RuleKind::Daily:
        return true;
    case RuleKind::Weekly:
    case RuleKind::Weekdays:
        return record.weekdays ? record.weekdays->contains(date.weekday)
                               : record.weekday.value_or(1) == date.weekday;
    case RuleKind::MonthlyNth: {
        const int n = record.day.value_or(1);
        if (date.weekday != nthWeekday(record))
            return false;
        if (n == 5)
            return date.day + 7 > date.daysInMonth;
        return n == (date.day - 1) / 7 + 1;
    }
    case RuleKind::Monthly: {
        const bool shift = record.shiftToFriday.value_or(false);
        if (record.weekdays && !record.weekdays->isEmpty())
            return std::any_of(record.weekdays->begin(), record.weekdays->end(),
                               [&](int entry) { return monthlyEntryMatches(entry, shift, date); });
        return monthlyEntryMatches(record.day.value_or(1), shift, date);
    }
    case RuleKind::Yearly:
        return date.day == record.day.value_or(1) && date.month == record.month.value_or(1);
    case RuleKind::Once:
        return record.year && record.month && record.day && *record.year == date.year &&
               *record.month == date.month && *record.day == date.day;
    case RuleKind::Other:
        return false;
    }
    return false;
}

bool matchesKind(RuleKind kind, const ReminderRecord& record, const QDate& date) {
    return date.isValid() && matchesKind(kind, record, CalendarDay(date));
}

// Kinds whose rule can never fall on a day; the search for the next occurrence skips them.
bool neverMatches(RuleKind kind, const ReminderRecord& record) {
    switch (kind) {
    case RuleKind::Other:
        return true;
    case RuleKind::Weekly:
    case RuleKind::Weekdays:
        return weeklyDays(record).isEmpty();
    case RuleKind::MonthlyNth: {
        const int n = record.day.value_or(1);
        return n < 1 || n > 5;
    }
    default:
        return false;
    }
}

QString formatTime(const ReminderRecord& record, const QLocale& locale) {
    return locale.toString(QTime(record.hour.value_or(0), record.minute.value_or(0)),
                           QLocale::ShortFormat);
}

QString weeklyWording(const ReminderRecord& record, const QString& time) {
    QList<int> days = weeklyDays(record);
    if (days.size() == 7)
        return QStringLiteral("Everyday at ") + time;
    static const std::array<const char*, 7> abbreviations = {"Sun", "Mon", "Tue", "Wed",
                                                             "Thu", "Fri", "Sat"};
    // Sunday leads the week in this wording.
    std::stable_sort(days.begin(), days.end(), [](int a, int b) { return a % 7 < b % 7; });
    QStringList names;
    for (int day : days) {
        if (day >= 1 && day <= 7)
            names.append(QString::fromLatin1(abbreviations[day % 7]));
    }
    return QStringLiteral("Every ") + names.join(QStringLiteral(", ")) + QStringLiteral(" at ") +
           time;
}

QString monthlyWording(const ReminderRecord& record, const QString& time) {
    QList<int> days = monthlyDays(record);
    std::sort(days.begin(), days.end());
    QStringList ordinals;
    for (int day : days)
        ordinals.append(_getOrdinal(day));
    const QString suffix = record.shiftToFriday.value_or(false) ? QStringLiteral(" (or Friday) at ")
                                                                : QStringLiteral(" at ");
    return QStringLiteral("On the ") + ordinals.join(QStringLiteral(", ")) + suffix + time;
}

QString nthWording(const ReminderRecord& record, const QString& time) {
    const int n = record.day.value_or(1);
    const QString ordinal = n == 5 ? QStringLiteral("Last") : _getOrdinal(n);
    const int weekday = nthWeekday(record);
    const QString name =
        QString::fromLatin1(kWeekdayNames[weekday >= 1 && weekday <= 7 ? weekday - 1 : 0]);
    return QStringLiteral("Every %1 %2 at %3").arg(ordinal, name, time);
}

QString onceWording(const ReminderRecord& record, const QString& time) {
    if (!record.year || !record.month || !record.day)
        return QStringLiteral("Once at ") + time;
    return QStringLiteral("Once on %1 %2 %3 at %4")
        .arg(QString::number(*record.day), monthName(*record.month).left(3),
             QString::number(*record.year), time);
}

QString yearlyWording(const ReminderRecord& record, const QString& time) {
    const QString month = monthName(record.month.value_or(1));
    if (!record.day)
        return QStringLiteral("Every %1 at %2").arg(month, time);
    return QStringLiteral("Every %1 %2 at %3").arg(month, QString::number(*record.day), time);
}

} // namespace

QString ruleKindText(const ReminderRecord& record) {
    return record.rule.value_or(QStringLiteral("Once")).toUpper();
}

RuleKind ruleKindOf(QStringView rule) {
    // Case-insensitive without building an upper-case copy: the calendar asks this for every
    // reminder of every visible day.
    static const std::array<std::pair<QLatin1String, RuleKind>, 7> kinds = {{
        {QLatin1String("ONCE"), RuleKind::Once},
        {QLatin1String("DAILY"), RuleKind::Daily},
        {QLatin1String("WEEKDAYS"), RuleKind::Weekdays},
        {QLatin1String("WEEKLY"), RuleKind::Weekly},
        {QLatin1String("MONTHLY"), RuleKind::Monthly},
        {QLatin1String("MONTHLY_NTH"), RuleKind::MonthlyNth},
        {QLatin1String("YEARLY"), RuleKind::Yearly},
    }};
    // Rules are stored in upper case, which an exact comparison finds at little cost.
    for (const auto& [name, kind] : kinds) {
        if (rule == name)
            return kind;
    }
    for (const auto& [name, kind] : kinds) {
        if (rule.compare(name, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return RuleKind::Other;
}

RuleKind ruleKindOf(const ReminderRecord& record) {
    return record.rule ? ruleKindOf(QStringView(*record.rule)) : RuleKind::Once;
}

bool _matchesDate(const ReminderRecord& record, const QDate& date) {
    return matchesKind(ruleKindOf(record), record, date);
}

QDateTime farFutureMoment(const Clock& clock) {
    return localMoment(kFarFutureDay, QTime(0, 0), clock);
}

namespace {

QTime timeOfDay(const ReminderRecord& record) {
    return QTime(record.hour.value_or(0), record.minute.value_or(0));
}

// The first moment, as milliseconds since the epoch, strictly after `afterMs` at which `kind`
// falls, searching the days from `day` on; none when no day within the search qualifies.
std::optional<qint64> searchAfter(RuleKind kind, const ReminderRecord& record, const QTime& time,
                                  qint64 afterMs, CalendarDay day,
                                  const WallClockZone& wallClock) {
    if (kind == RuleKind::Yearly) {
        // Its days are the same date in the years the search reaches; only those are tried.
        const qint64 first = day.date().toJulianDay();
        for (int year = day.year; year <= day.year + kSearchDays / 365 + 1; ++year) {
            const QDate date(year, record.month.value_or(1), record.day.value_or(1));
            if (!date.isValid() || date.toJulianDay() < first)
                continue;
            const qint64 offset = date.toJulianDay() - first;
            if (offset >= kSearchDays)
                break;
            const std::optional<qint64> moment = wallClock.utcMsAt(date, time);
            if (moment && *moment > afterMs)
                return moment;
        }
        return std::nullopt;
    }
    for (int offset = 0; offset < kSearchDays; ++offset, day.advance()) {
        if (!matchesKind(kind, record, day))
            continue;
        const std::optional<qint64> moment = wallClock.utcMsAt(day.date(), time);
        if (moment && *moment > afterMs)
            return moment;
    }
    return std::nullopt;
}

// nextOccurrenceFrom for many records and one present moment, in milliseconds since the epoch:
// what every record shares (the present moment, its date, the far future) is worked out once.
class NextOccurrences {
public:
    NextOccurrences(const QDateTime& now, const WallClockZone& wallClock)
        : m_wallClock(wallClock) {
        if (now.isValid()) {
            m_nowMs = now.toMSecsSinceEpoch();
            m_today.emplace(wallClock.dateAt(now));
        }
    }

    // None for a once-off reminder whose date or time names no moment.
    std::optional<qint64> of(const ReminderRecord& record) {
        const QTime time = timeOfDay(record);
        const RuleKind kind = ruleKindOf(record);
        if (kind == RuleKind::Once)
            return m_wallClock.utcMsAt(QDate(record.year.value_or(1900), record.month.value_or(1),
                                             record.day.value_or(1)),
                                       time);
        if (m_today && time.isValid() && !neverMatches(kind, record)) {
            if (const std::optional<qint64> next =
                    searchAfter(kind, record, time, m_nowMs, *m_today, m_wallClock))
                return next;
        }
        if (!m_farFuture)
            m_farFuture = m_wallClock.utcMsAt(kFarFutureDay, QTime(0, 0));
        return m_farFuture;
    }

private:
    const WallClockZone& m_wallClock;
    qint64 m_nowMs = 0;
    std::optional<CalendarDay> m_today; // none when the present moment is invalid
    std::optional<qint64> m_farFuture;
};

// A record's place in the order of next occurrences: an invalid or absent moment first, then by
// moment, then by position, which keeps equal moments in their order without a stable sort.
struct OccurrenceKey {
    bool valid;
    qint64 msecs;
    qsizetype index;
};

// Sorts `keys` and puts the records in their order, handing each to `placed` with its key.
template <typename Placed>
void reorder(QList<ReminderRecord>& records, std::vector<OccurrenceKey>& keys, Placed placed) {
    std::sort(keys.begin(), keys.end(), [](const OccurrenceKey& a, const OccurrenceKey& b) {
        return std::tie(a.valid, a.msecs, a.index) < std::tie(b.valid, b.msecs, b.index);
    });
    QList<ReminderRecord> sorted;
    sorted.reserve(records.size());
    for (const OccurrenceKey& key : keys) {
        sorted.append(std::move(records[key.index]));
        placed(sorted.back(), key);
    }
    records = std::move(sorted);
}

} // namespace

QDateTime occurrenceAfter(const ReminderRecord& record, const QDateTime& after,
                          const QTimeZone& zone) {
    return occurrenceAfter(record, after, WallClockZone(zone));
}

QDateTime occurrenceAfter(const ReminderRecord& record, const QDateTime& after,
                          const WallClockZone& wallClock) {
    const QTime time = timeOfDay(record);
    const RuleKind kind = ruleKindOf(record);
    if (kind == RuleKind::Once) {
        if (!record.year || !record.month || !record.day)
            return {};
        const QDateTime moment =
            wallClock.at(QDate(*record.year, *record.month, *record.day), time);
        return moment.isValid() && moment > after ? moment : QDateTime();
    }
    if (neverMatches(kind, record) || !after.isValid() || !time.isValid())
        return {};
    const std::optional<qint64> next = searchAfter(
        kind, record, time, after.toMSecsSinceEpoch(), CalendarDay(wallClock.dateAt(after)),
        wallClock);
    return next ? wallClock.moment(*next) : QDateTime();
}

QDateTime _getNextOccurrence(const ReminderRecord& record, const Clock& clock) {
    return nextOccurrenceFrom(record, clock.now(), clock.localZone());
}

QDateTime nextOccurrenceFrom(const ReminderRecord& record, const QDateTime& now,
                             const QTimeZone& zone) {
    return nextOccurrenceFrom(record, now, WallClockZone(zone));
}

QDateTime nextOccurrenceFrom(const ReminderRecord& record, const QDateTime& now,
                             const WallClockZone& wallClock) {
    const std::optional<qint64> next = NextOccurrences(now, wallClock).of(record);
    return next ? wallClock.moment(*next) : QDateTime();
}

void placeByNextOccurrence(QList<ReminderRecord>& records, const QDateTime& now,
                           const WallClockZone& wallClock) {
    NextOccurrences next(now, wallClock);
    std::vector<OccurrenceKey> keys;
    keys.reserve(static_cast<std::size_t>(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i) {
        const std::optional<qint64> moment = next.of(records[i]);
        keys.push_back({moment.has_value(), moment.value_or(0), i});
    }
    // Equal moments now stand together: each is built once, and its records share it.
    QDateTime built;
    std::optional<qint64> builtMs;
    reorder(records, keys, [&](ReminderRecord& record, const OccurrenceKey& key) {
        if (!key.valid) {
            record.nextOccurrence = QDateTime();
            return;
        }
        if (builtMs != key.msecs) {
            built = wallClock.moment(key.msecs);
            builtMs = key.msecs;
        }
        record.nextOccurrence = built;
    });
}

WallClockZone occurrenceClock(const QDateTime& now, const QTimeZone& zone) {
    if (!now.isValid())
        return WallClockZone(zone);
    constexpr qint64 kDayMs = 86'400'000;
    // The search, and once-off reminders up to three years either side of now; readings are
    // placed from their date's start to its end and sought a day either side, hence the margin.
    constexpr qint64 kReachDays = std::max(kSearchDays, 3 * 366) + 4;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    return WallClockZone(zone, nowMs - kReachDays * kDayMs, nowMs + kReachDays * kDayMs);
}

QString _formatRuleSubtitle(const ReminderRecord& record, const QLocale& locale) {
    const QString time = formatTime(record, locale);
    const QString rule = record.rule.value_or(QStringLiteral("Once"));
    if (rule == QLatin1String("MONTHLY_NTH"))
        return nthWording(record, time);
    if (rule == QLatin1String("ONCE") || rule == QLatin1String("Once"))
        return onceWording(record, time);
    if (rule == QLatin1String("DAILY"))
        return QStringLiteral("Every day at ") + time;
    if (rule == QLatin1String("WEEKDAYS"))
        return QStringLiteral("Weekdays (Mon-Fri) at ") + time;
    if (rule == QLatin1String("WEEKLY"))
        return weeklyWording(record, time);
    if (rule == QLatin1String("MONTHLY"))
        return monthlyWording(record, time);
    if (rule == QLatin1String("YEARLY"))
        return yearlyWording(record, time);
    return time;
}

QString _getOrdinal(int n) {
    if (n == 0)
        return QStringLiteral("Last Day");
    const int lastTwo = std::abs(n) % 100;
    if (lastTwo >= 11 && lastTwo <= 13)
        return QString::number(n) + QStringLiteral("th");
    switch (std::abs(n) % 10) {
    case 1:
        return QString::number(n) + QStringLiteral("st");
    case 2:
        return QString::number(n) + QStringLiteral("nd");
    case 3:
        return QString::number(n) + QStringLiteral("rd");
    default:
        return QString::number(n) + QStringLiteral("th");
    }
}

namespace {

// Whether the reminders screen's calendar shows `record` at all: active, and its calendar flag on
// (without one, only the kinds that fall on few days are shown).
bool tintsCalendar(const ReminderRecord& record, RuleKind kind) {
    if (!record.isActive)
        return false;
    const bool shownByDefault = kind == RuleKind::Once || kind == RuleKind::Monthly ||
                                kind == RuleKind::MonthlyNth || kind == RuleKind::Yearly;
    return record.showOnCalendar.value_or(shownByDefault);
}

} // namespace

bool isMarkedOnDay(const ReminderRecord& record, const QDate& day) {
    const RuleKind kind = ruleKindOf(record);
    return tintsCalendar(record, kind) && matchesKind(kind, record, day);
}

QList<bool> markedDays(const QList<ReminderRecord>& records, const QDate& first, int count) {
    QList<bool> marked(std::max(count, 0), false);
    if (!first.isValid())
        return marked;
    qsizetype unmarked = marked.size();
    // Once every day is marked (a daily reminder does that), the other records change nothing.
    for (auto record = records.cbegin(); record != records.cend() && unmarked > 0; ++record) {
        const RuleKind kind = ruleKindOf(*record);
        if (!tintsCalendar(*record, kind))
            continue;
        CalendarDay day(first);
        for (qsizetype i = 0; i < marked.size(); ++i, day.advance()) {
            if (!marked[i] && matchesKind(kind, *record, day)) {
                marked[i] = true;
                --unmarked;
            }
        }
    }
    return marked;
}

void sortByNextOccurrence(QList<ReminderRecord>& records) {
    std::vector<OccurrenceKey> keys;
    keys.reserve(static_cast<std::size_t>(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i) {
        const std::optional<QDateTime>& moment = records[i].nextOccurrence;
        const bool valid = moment && moment->isValid();
        keys.push_back({valid, valid ? moment->toMSecsSinceEpoch() : 0, i});
    }
    reorder(records, keys, [](ReminderRecord&, const OccurrenceKey&) {});
}

bool _hasReminderOnDate(const QDate& date, const QList<ReminderRecord>& reminders) {
    if (!date.isValid())
        return false;
    const CalendarDay day(date);
    for (const ReminderRecord& reminder : reminders) {
        if (!reminder.isActive || !reminder.showOnCalendar.value_or(false))
            continue;
        const RuleKind kind =
            reminder.rule ? ruleKindOf(QStringView(*reminder.rule)) : RuleKind::Other;
        if (kind == RuleKind::Weekdays || kind == RuleKind::MonthlyNth)
            continue;
        if (matchesKind(kind, reminder, day))
            return true;
    }
    return false;
}

} // namespace reminders
