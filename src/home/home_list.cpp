// The home screen's list: its loads, its filters and search, and the calendar's day selection.
#include "home/home_list.h"

#include "home/entry_card_rules.h"
#include "home/entry_list_reads.h"
#include "home/home_calendar_marks.h"
#include "kit/task_set.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "reminders/notification_service.h"
#include "reminders/reminder_alarms.h"
#include "reminders/reminder_reader.h"
#include "store/app_database.h"
#include "store/c_query.h"
#include "store/encodings.h"
#include "store/recurrence_rule.h"
#include "store/wall_clock.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTimeZone>

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// Arms an active reminder again, as the reminders screen arms it (the same ids, so a reminder
// switched off there is silenced here too). The notification service lives for the whole
// process, so this may outlast the screen.
QCoro::Task<> rearmReminder(NotificationService* service, const Clock* clock,
                            ReminderRecord reminder) {
    try {
        auto request = reminders::armReminder(service, clock, std::move(reminder));
        co_await request;
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Failed to reschedule reminder: ") + errorText(error));
    }
}

// The entry types of each day, gathered row by row. Rows of one day tend to follow each other,
// so the day last seen is kept at hand instead of being looked up again.
struct DayTypes {
    QHash<QString, QSet<int>> types;
    QString lastKey;
    QSet<int>* lastTypes = nullptr; // valid until the next insertion into `types`

    void add(const TextRow& row) {
        if (row.size() < 2)
            return;
        // The date up to its first space, then up to its first "T".
        QStringView key(row.at(0));
        key = key.left(key.indexOf(QLatin1Char(' ')));
        key = key.left(key.indexOf(QLatin1Char('T')));
        if (!lastTypes || key != lastKey) {
            lastKey = key.toString();
            lastTypes = &types[lastKey];
        }
        bool ok = false;
        const int type = row.at(1).toInt(&ok);
        lastTypes->insert(ok ? type : 0);
    }
};

} // namespace

HomeList::HomeList(HomeServices services, TaskSet& tasks, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_tasks(tasks)
    , m_focusedDay(m_services.clock.now()) {
    const homecalendar::GridDays grid = homecalendar::gridOfMonth(m_focusedDay.date());
    m_marksFirstDay = grid.first;
    m_marksLastDay = grid.last;
}

bool HomeList::alive(const Guard& self) {
    return self && !self->m_tasks.isClosed();
}

QDateTime HomeList::localDay(const QDateTime& day) const {
    const QTimeZone zone = m_services.clock.localZone();
    return zone.isValid() ? day.toTimeZone(zone) : day.toLocalTime();
}

QDateTime HomeList::dayForReload() const {
    return m_filters.selectedDay.value_or(m_services.clock.now());
}

// --- loads ---

QCoro::Task<> HomeList::_loadEntriesForDate(QDateTime day) {
    auto firstScreen = loadFirstScreen(std::move(day));
    std::optional<RestOfList> rest = co_await firstScreen;
    if (rest)
        co_await _readRestOfList(std::move(*rest));
}

QCoro::Task<std::optional<HomeList::RestOfList>> HomeList::loadFirstScreen(QDateTime day) {
    if (m_tasks.isClosed())
        co_return std::nullopt;
    const Guard self(this);
    m_isLoading = true;
    emit dayListLoading();
    emit changed();

    // The first screen of rows is read and shown at once; then the places of all rows, and the
    // entries of the others a page at a time as the list is scrolled. A newer load stops each of
    // these statements on the database thread.
    RestOfList rest;
    rest.load = m_listLoads.start();
    rest.filters = m_filters;
    rest.listDay = localDay(day);
    std::optional<entryreads::FirstRows> first;
    try {
        auto choosing = entryreads::choosePathUnlessSuperseded(
            &m_services.cQ, m_services.db.hasSearchIndex(), rest.filters,
            m_listLoads.supersededCheck(rest.load));
        const std::optional<homequery::SearchPath> path = co_await choosing;
        // The list may have gone while the path was chosen (its screen closed).
        if (path && alive(self)) {
            rest.path = *path;
            auto reading = entryreads::readFirstRows(
                &m_services.cQ,
                homequery::composeEntryFirstRowsQuery(rest.filters, rest.listDay, rest.path,
                                                      EntryRows::kPageSize),
                m_listLoads.supersededCheck(rest.load));
            first = co_await reading;
        }
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error loading entries: ") + errorText(error));
        if (alive(self) && m_listLoads.isLatest(rest.load))
            endLoadingUnchanged();
        co_return std::nullopt;
    }
    // A superseded load leaves the list to the newer one, also when it ended before it was told.
    if (!alive(self) || !first || !m_listLoads.isLatest(rest.load))
        co_return std::nullopt;
    const bool whole = first->keys.rowIds.size() < size_t(EntryRows::kPageSize);
    rest.rows = std::make_shared<EntryRows>(first->keys);
    if (!rest.rows->isEmpty())
        rest.rows->storePage(0, first->entries);
    replaceRows(rest.rows);
    if (whole)
        co_return std::nullopt;
    co_return std::optional<RestOfList>(std::move(rest));
}

QCoro::Task<> HomeList::_readRestOfList(RestOfList rest) {
    const Guard self(this);
    const std::shared_ptr<EntryRows> rows = rest.rows;
    const quint64 load = rest.load;
    std::optional<EntryRows::Keys> keys;
    QHash<qint64, HomeEntry> firstPage;
    try {
        auto reading = entryreads::readKeys(
            &m_services.cQ, homequery::composeEntryKeysQuery(rest.filters, rest.listDay, rest.path),
            m_listLoads.supersededCheck(load));
        keys = co_await reading;
        // Written to meanwhile: the list is put in place anew, with its first page read again.
        if (alive(self) && keys && !rows->startsWith(*keys) && !keys->rowIds.empty()) {
            const size_t count = std::min(keys->rowIds.size(), size_t(EntryRows::kPageSize));
            QStringList rowIds;
            for (size_t i = 0; i < count; ++i)
                rowIds.append(QString::number(keys->rowIds[i]));
            auto paging = entryreads::readPageEntries(&m_services.cQ, rowIds);
            firstPage = co_await paging;
        }
    } catch (const std::exception& error) {
        // The first screen stays as it was read.
        console::printLine(QStringLiteral("Error loading entries: ") + errorText(error));
        co_return;
    }
    if (!alive(self) || !keys || !m_listLoads.isLatest(load) || rows != m_rows)
        co_return;
    if (rows->startsWith(*keys)) {
        const int before = rows->size();
        const int after = static_cast<int>(keys->rowIds.size());
        if (after > before) {
            emit rowsAppending(before, after - 1);
            rows->extend(std::move(*keys));
            emit rowsAppended();
        }
        co_return;
    }
    auto fresh = std::make_shared<EntryRows>(std::move(*keys));
    if (!fresh->isEmpty())
        removeMissing(fresh, fresh->storePage(0, firstPage));
    replaceRows(std::move(fresh));
}

QCoro::Task<> HomeList::_loadDatesWithNotes() {
    const Guard self(this);
    // Only the days the calendar shows are read, through the by-date index: a date sorts as its
    // text, and every date of a day shown ("yyyy-MM-dd", then a space or "T" and the time) lies
    // from the first shown day's key up to the key of the day after the last.
    const quint64 load = m_markLoads.start();
    const QStringList range{encodings::dayKey(m_marksFirstDay),
                            encodings::dayKey(m_marksLastDay.addDays(1))};
    const auto days = std::make_shared<DayTypes>();
    try {
        auto loading = m_services.cQ.forEachRow(
            QStringLiteral("SELECT ENTRYDATE, ENTRY_TYPE FROM JOURNAL_ENTRIES WHERE ISHIDDEN = 0 "
                           "AND ENTRYDATE >= ? AND ENTRYDATE < ?"),
            range, [days](const TextRow& row) { days->add(row); });
        co_await loading;
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Database sync delayed: ") + errorText(error));
        co_return;
    }
    // The marks of days shown since then come with a newer load.
    if (!alive(self) || !m_markLoads.isLatest(load))
        co_return;
    m_datesWithEntries = std::move(days->types);
    emit changed();
}

QCoro::Task<> HomeList::showMarksOfDays(QDate first, QDate last) {
    if (first == m_marksFirstDay && last == m_marksLastDay)
        co_return;
    m_marksFirstDay = first;
    m_marksLastDay = last;
    co_await _loadDatesWithNotes();
}

QCoro::Task<> HomeList::_checkOverdueStatus() {
    const Guard self(this);
    const QDateTime now = m_services.clock.now();
    const QString today = wallclock::dayStartText(now.date());
    bool overdue = false;
    try {
        // One such task is enough: the read stops at the first.
        auto finding = m_services.cQ.existsQuery(
            QStringLiteral("SELECT 1 FROM JOURNAL_ENTRIES WHERE ENTRYDATE < ? AND ISHIDDEN = 0 "
                           "AND ENTRY_TYPE = 1 AND ") +
                encodings::kRepeatingRuleSql + QStringLiteral(" LIMIT 1"),
            QStringList{today});
        overdue = co_await finding;
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error checking overdue status: ") + errorText(error));
        co_return;
    }
    if (!alive(self))
        co_return;
    m_hasOverdueTasks = overdue;
    emit changed();
}

QCoro::Task<> HomeList::_loadActivePrompts() {
    if (m_tasks.isClosed())
        co_return;
    const Guard self(this);
    const quint64 load = m_promptLoads.start();
    NotificationService* notifications = &m_services.notificationService;
    QList<ReminderRecord> loaded;
    try {
        auto loading =
            reminders::readReminders(m_services.cQ, QStringLiteral(" WHERE ISDELETED = 0"));
        loaded = co_await loading;
        if (!alive(self) || !m_promptLoads.isLatest(load))
            co_return;
        const qint64 sliceMs = m_armingSlice.count();
        QElapsedTimer slice;
        slice.start();
        for (ReminderRecord& reminder : loaded) {
            // The home screen holds the row's values without the flag string.
            reminder.syncFlags.reset();
            // Armed again on every refresh; the service replaces an alarm of the same id.
            if (reminder.isActive)
                m_tasks.start(rearmReminder(notifications, &m_services.clock, reminder));
            if (slice.elapsed() < sliceMs)
                continue;
            auto turn = QCoro::sleepFor(std::chrono::milliseconds(0));
            co_await turn;
            if (!alive(self) || !m_promptLoads.isLatest(load))
                co_return;
            slice.restart();
        }
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error loading synced reminders: ") + errorText(error));
        co_return;
    }
    if (!alive(self))
        co_return;
    m_reminders = std::move(loaded);
    emit changed();
}

QCoro::Task<> HomeList::_refreshDashboard() {
    const Guard self(this);
    auto pause = QCoro::sleepFor(m_refreshDelay);
    co_await pause;
    if (!alive(self))
        co_return;
    // The first screen of cards comes first; the calendar, the reminders and the overdue flag
    // follow it, and the places of the rest of the list come last.
    auto firstScreen = loadFirstScreen(dayForReload());
    std::optional<RestOfList> rest = co_await firstScreen;
    if (!alive(self))
        co_return;
    co_await _loadActivePrompts();
    if (!alive(self))
        co_return;
    co_await _loadDatesWithNotes();
    if (!alive(self))
        co_return;
    co_await _checkOverdueStatus();
    if (!alive(self))
        co_return;
    if (rest)
        co_await _readRestOfList(std::move(*rest));
}

QCoro::Task<> HomeList::_updateFilterSelection(QString choice) {
    if (choice == QLatin1String("ResetAll")) {
        m_focusedDay = m_services.clock.now();
        m_filters.selectedDay.reset();
        m_filters.typeFilter = TypeFilter::All;
    } else {
        m_filters.typeFilter = typeFilterFromText(choice).value_or(TypeFilter::All);
    }
    emit changed();
    co_await _loadEntriesForDate(dayForReload());
}

// --- search and view commands ---

void HomeList::startSearch() {
    m_filters.isSearching = true;
    m_filters.isDeepSearch = false;
    emit changed();
}

void HomeList::startDeepSearch() {
    m_filters.isSearching = true;
    m_filters.isDeepSearch = true;
    emit changed();
}

QCoro::Task<> HomeList::searchTextChanged(QString text) {
    m_filters.searchText = text;
    emit changed();
    co_await _loadEntriesForDate(dayForReload());
}

QCoro::Task<> HomeList::closeSearch() {
    m_filters.isSearching = false;
    m_filters.isDeepSearch = false;
    m_filters.searchText.clear();
    emit searchFieldTextRequested(QString());
    emit changed();
    co_await _loadEntriesForDate(dayForReload());
}

QCoro::Task<> HomeList::toggleCluttered() {
    m_filters.showCluttered = !m_filters.showCluttered;
    emit changed();
    co_await _loadEntriesForDate(dayForReload());
}

QCoro::Task<> HomeList::clearFilterAndShowAll() {
    m_focusedDay = m_services.clock.now();
    m_filters.selectedDay.reset();
    m_filters.typeFilter = TypeFilter::All;
    emit changed();
    co_await _loadEntriesForDate(m_services.clock.now());
}

QCoro::Task<> HomeList::applyNotebookQuery(std::optional<EntryType> entryType, QString searchText) {
    m_filters.isSearching = true;
    m_filters.isDeepSearch = false;
    m_filters.searchText = searchText;
    emit searchFieldTextRequested(m_filters.searchText);
    m_filters.typeFilter = entryType ? typeFilterFor(*entryType) : TypeFilter::All;
    emit changed();
    co_await _loadEntriesForDate(dayForReload());
}

// --- calendar ---

bool HomeList::isSelectedDay(const QDate& day) const {
    return m_filters.selectedDay && localDay(*m_filters.selectedDay).date() == day;
}

QCoro::Task<> HomeList::daySelected(QDateTime selected, QDateTime focused) {
    m_filters.selectedDay = selected;
    m_focusedDay = focused;
    emit changed();
    co_await _loadEntriesForDate(selected);
}

// --- opening and notification taps ---

void HomeList::clearSelectedDay() {
    m_filters.selectedDay.reset();
    emit changed();
}

void HomeList::showEveryDayAndType() {
    m_filters.selectedDay.reset();
    m_filters.typeFilter = TypeFilter::All;
    emit changed();
}

QCoro::Task<> HomeList::showDay(QDateTime day) {
    m_filters.selectedDay = day;
    m_focusedDay = day;
    m_filters.typeFilter = TypeFilter::All;
    emit changed();
    co_await _loadEntriesForDate(day);
}

// --- the drill-down ---

void HomeList::endLoadingUnchanged() {
    m_isLoading = false;
    emit changed();
}

void HomeList::replaceEntries(QList<HomeEntry> entries) {
    replaceRows(std::make_shared<EntryRows>(std::move(entries)));
}

void HomeList::replaceRows(std::shared_ptr<EntryRows> rows) {
    m_rows = std::move(rows);
    m_isLoading = false;
    emit entriesReplaced();
    emit changed();
}

// --- paging ---

void HomeList::requestRow(int row) {
    requestRows(row, row);
}

void HomeList::requestRows(int first, int last) {
    if (m_tasks.isClosed() || m_rows->isEmpty())
        return;
    first = std::max(first, 0);
    last = std::min(last, m_rows->size() - 1);
    if (first > last)
        return;
    for (int page = m_rows->pageOfRow(first); page <= m_rows->pageOfRow(last); ++page)
        if (m_rows->claimPage(page))
            m_tasks.start(readPage(m_rows, page));
}

QCoro::Task<> HomeList::readPage(std::shared_ptr<EntryRows> rows, int page) {
    const Guard self(this);
    QHash<qint64, HomeEntry> read;
    bool failed = false;
    try {
        auto reading = entryreads::readPageEntries(&m_services.cQ, rows->rowIdsOfPage(page));
        read = co_await reading;
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error loading entries: ") + errorText(error));
        failed = true;
    }
    // A page that failed stays empty until the next load; asking again would only fail again.
    const QList<int> missing = rows->storePage(page, read);
    if (!alive(self) || rows != m_rows)
        co_return;
    if (!failed)
        removeMissing(rows, missing);
    const auto [first, last] = rows->rowsOfPage(page);
    if (first <= last)
        emit rowsArrived(first, last);
}

void HomeList::removeMissing(const std::shared_ptr<EntryRows>& rows, const QList<int>& missing) {
    const bool shown = rows == m_rows;
    // From the last, so the row numbers of the others still hold.
    for (auto row = missing.crbegin(); row != missing.crend(); ++row) {
        if (shown)
            emit rowRemoving(*row);
        rows->removeRow(*row);
        if (shown)
            emit rowRemoved();
    }
}
