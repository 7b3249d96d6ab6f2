#include "home/home_controller.h"

#include "content/link_address.h"
#include "home/home_interactions.h"
#include "kit/screen_asker.h"
#include "platform/app_info.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/preferences_store.h"
#include "reminders/notification_service.h"
#include "reminders/reminder_alarms.h"
#include "store/app_database.h"
#include "store/c_query.h"
#include "store/encodings.h"
#include "store/entry_date.h"
#include "store/recurrence_rule.h"
#include "store/wall_clock.h"
#include "sync/journal_service.h"

#include <QCoroTimer>
#include <QTimeZone>

namespace {

// The columns of a reminder row, in the order the home screen selects them (no flag string).
const QStringList kReminderColumns = reminderRecordColumns(false);

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// The reminder as the home screen holds it: the row's values, without the flag string.
ReminderRecord homeReminderFromRow(const QStringList& row) {
    ReminderRecord reminder = reminderFromColumns(kReminderColumns, row);
    reminder.syncFlags.reset();
    return reminder;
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

bool isTrue(const QVariant& result) {
    return result.typeId() == QMetaType::Bool && result.toBool();
}

} // namespace

HomeController::HomeController(HomeServices services, ScreenAsker& asker,
                               HomeInteractions& interactions, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_asker(asker)
    , m_interactions(interactions)
    , m_focusedDay(m_services.clock.now()) {}

HomeController::~HomeController() {
    close();
}

void HomeController::close() {
    m_tasks.close();
    disconnect(m_tapConnection);
}

QString HomeController::entryLinkPrefix() const {
    return links::entryLinkPrefix(m_services.serverBaseUrl);
}

QDateTime HomeController::localDay(const QDateTime& day) const {
    const QTimeZone zone = m_services.clock.localZone();
    return zone.isValid() ? day.toTimeZone(zone) : day.toLocalTime();
}

QDateTime HomeController::dayForReload() const {
    return m_filters.selectedDay.value_or(m_services.clock.now());
}

// --- opening and lifecycle ---

void HomeController::open(std::optional<QString> launchEntryId, bool launchedByNotification) {
    // Lifecycle events belong to the widget, which calls _handleAppResume on return to the
    // foreground. The desktop has no application badge, so there is none to reset.
    _loadAppVersion();
    m_tasks.start(_silentSync());
    m_filters.selectedDay.reset();
    emit changed();
    m_tasks.start(_initializeAndLoad());
    m_tapConnection =
        connect(&m_services.notificationService, &NotificationService::onNotificationTap, this,
                [this](const QString& entryId) {
                    if (!m_tasks.isClosed())
                        m_tasks.start(_handleNotificationPayload(entryId, true, false));
                });
    m_tasks.start(launchAfterFirstFrame(std::move(launchEntryId), launchedByNotification));
}

QCoro::Task<> HomeController::launchAfterFirstFrame(std::optional<QString> entryId,
                                                    bool fromNotification) {
    const Guard self(this);
    // One turn of the event loop stands in for the first drawn frame.
    auto nextFrame = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await nextFrame;
    if (!alive(self))
        co_return;
    co_await _handleNotificationPayload(std::move(entryId), fromNotification, true);
}

void HomeController::_loadAppVersion() {
    m_appVersionLabel = QStringLiteral("v") + m_services.appInfo.versionText();
    emit changed();
}

QCoro::Task<> HomeController::_initializeAndLoad() {
    const Guard self(this);
    try {
        // Opens the database before the first real query.
        auto warmUp = m_services.db.customSelect(QStringLiteral("SELECT 1"));
        co_await warmUp;
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Database background warm-up notice: ") +
                           errorText(error));
    }
    if (alive(self))
        m_tasks.start(_refreshDashboard());
}

QCoro::Task<> HomeController::_handleAppResume() {
    // No application badge to reset on this desktop.
    m_tasks.start(_initializeAndLoad());
    m_tasks.start(_silentSync());
    co_return;
}

QCoro::Task<> HomeController::_silentSync() {
    const Guard self(this);
    auto sync = m_services.journalService.syncWithServer();
    const bool synced = co_await sync;
    if (alive(self) && synced)
        m_tasks.start(_refreshDashboard());
}

QCoro::Task<> HomeController::_manualSync() {
    const Guard self(this);
    m_asker.clearBriefs();
    m_asker.showBrief(QStringLiteral("Syncing..."), BriefTone::Plain, 2000);
    bool synced = false;
    try {
        auto sync = m_services.journalService.syncWithServer();
        synced = co_await sync;
        if (self) {
            auto settle = QCoro::sleepFor(m_timings.manualSyncSettle);
            co_await settle;
        }
    } catch (const std::exception& error) {
        if (alive(self)) {
            m_asker.clearBriefs();
            m_asker.showBrief(QStringLiteral("Error during sync: ") + errorText(error),
                                     BriefTone::Error, 4000);
        }
        co_return;
    }
    if (!alive(self))
        co_return;
    m_asker.clearBriefs();
    if (synced) {
        m_tasks.start(_refreshDashboard());
        m_asker.showBrief(QStringLiteral("Sync Complete!"), BriefTone::Success, 2000);
    } else {
        m_asker.showBrief(QStringLiteral("Sync Failed. Check connection.."),
                                 BriefTone::Error, 4000);
    }
}

QCoro::Task<> HomeController::_handleNotificationPayload(std::optional<QString> entryId,
                                                         bool fromNotification, bool atLaunch) {
    const Guard self(this);
    const bool hasId = entryId && !entryId->isEmpty();
    if (!fromNotification && !hasId) {
        // Started normally: every day, every type.
        m_filters.selectedDay.reset();
        m_filters.typeFilter = TypeFilter::All;
        emit changed();
        m_tasks.start(_refreshDashboard());
        co_return;
    }
    if (hasId) {
        QList<TextRow> rows;
        try {
            auto lookup = m_services.cQ.arrayQuery(
                QStringLiteral("SELECT ENTRYDATE FROM JOURNAL_ENTRIES WHERE ENTRYID = ?"),
                QStringList{*entryId});
            rows = co_await lookup;
        } catch (const std::exception& error) {
            console::printLine(QStringLiteral("Error opening the notification's entry: ") +
                               errorText(error));
            co_return;
        }
        if (!alive(self))
            co_return;
        if (!rows.isEmpty()) {
            const QDateTime read = encodings::readEntryDate(rows.first().value(0));
            if (!read.isValid())
                co_return; // the screen stays as it was
            const QTimeZone zone = m_services.clock.localZone();
            const QDateTime date = read.timeSpec() == Qt::LocalTime && zone.isValid()
                                       ? wallclock::at(read.date(), read.time(), zone)
                                       : localDay(read);
            m_filters.selectedDay = date;
            m_focusedDay = date;
            m_filters.typeFilter = TypeFilter::All;
            emit changed();
            co_await _loadEntriesForDate(date);
            co_return;
        }
    }
    // No id, or one that is not an entry's (a reminder's): the reminders screen takes it.
    auto reminders = m_interactions.openReminders(entryId, std::nullopt, !atLaunch);
    const QVariant result = co_await reminders;
    if (alive(self))
        co_await applyRemindersResult(result);
}

QCoro::Task<> HomeController::applyRemindersResult(QVariant result) {
    if (result.typeId() == QMetaType::QString)
        co_await _updateFilterSelection(result.toString());
    else
        co_await _refreshDashboard();
}

QCoro::Task<> HomeController::_logout() {
    const Guard self(this);
    ChoiceQuestion question;
    question.title = QStringLiteral("Log Out?");
    question.text = QStringLiteral("Are you sure you want to log out of your session?");
    question.buttons = {{QStringLiteral("Cancel"), 0, ChoiceButton::Role::Plain},
                        {QStringLiteral("Log Out"), 1, ChoiceButton::Role::Destructive}};
    auto asking = m_asker.askChoice(question);
    const std::optional<int> answer = co_await asking;
    if (!self || answer != 1)
        co_return;
    try {
        m_services.preferences.remove(prefkeys::kCurrentUserId);
    } catch (const std::exception& error) {
        // Showing the login screen now would leave the user logged in at the next start.
        console::printLine(QStringLiteral("Log out failed: ") + errorText(error));
        co_return;
    }
    // The server ends the session, and its token goes with the user: nothing sent after this
    // carries it. A server that cannot end it does not hold the log-out up.
    auto ending = m_services.journalService.server().endSession();
    co_await ending;
    if (alive(self))
        m_interactions.showLogin();
}

// --- loads ---

QCoro::Task<> HomeController::_loadEntriesForDate(QDateTime day) {
    if (m_tasks.isClosed())
        co_return;
    const Guard self(this);
    m_isLoading = true;
    m_breadcrumbTrail.clear();
    emit changed();

    const ComposedQuery query = homequery::composeEntryListQuery(m_filters, localDay(day));
    // With no day selected the list holds every visible entry: the rows become entries on the
    // database thread as they are read.
    const auto entries = std::make_shared<QList<HomeEntry>>();
    try {
        auto loading =
            m_services.cQ.forEachRow(query.sql, query.params, [entries](const TextRow& row) {
                entries->append(homeEntryFromRow(row));
            });
        co_await loading;
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error loading entries: ") + errorText(error));
        if (alive(self)) {
            m_isLoading = false;
            emit changed();
        }
        co_return;
    }
    if (!alive(self))
        co_return;
    m_entries = std::move(*entries);
    m_isLoading = false;
    emit entriesReplaced();
    emit changed();
}

QCoro::Task<> HomeController::_loadDatesWithNotes() {
    const Guard self(this);
    const auto days = std::make_shared<DayTypes>();
    try {
        auto loading = m_services.cQ.forEachRow(
            QStringLiteral("SELECT ENTRYDATE, ENTRY_TYPE FROM JOURNAL_ENTRIES WHERE ISHIDDEN = 0"),
            {}, [days](const TextRow& row) { days->add(row); });
        co_await loading;
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Database sync delayed: ") + errorText(error));
        co_return;
    }
    if (!alive(self))
        co_return;
    m_datesWithEntries = std::move(days->types);
    emit changed();
}

QCoro::Task<> HomeController::_checkOverdueStatus() {
    const Guard self(this);
    const QDateTime now = m_services.clock.now();
    const QString today = wallclock::dayStartText(now.date());
    bool overdue = false;
    try {
        auto counting = m_services.cQ.arrayQuery(
            QStringLiteral("SELECT ENTRY_TYPE, COUNT(*) FROM JOURNAL_ENTRIES WHERE ENTRYDATE < ? "
                           "AND ISHIDDEN = 0 AND ENTRY_TYPE = 1 AND ") +
                encodings::kRepeatingRuleSql + QStringLiteral(" GROUP BY ENTRY_TYPE"),
            QStringList{today});
        const QList<TextRow> rows = co_await counting;
        for (const TextRow& row : rows) {
            bool ok = false;
            const int count = row.value(1).toInt(&ok);
            overdue = overdue || (ok && count > 0);
        }
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error checking overdue status: ") + errorText(error));
        co_return;
    }
    if (!alive(self))
        co_return;
    m_hasOverdueTasks = overdue;
    emit changed();
}

QCoro::Task<> HomeController::_loadActivePrompts() {
    if (m_tasks.isClosed())
        co_return;
    const Guard self(this);
    NotificationService* notifications = &m_services.notificationService;
    QList<ReminderRecord> reminders;
    try {
        auto loading = m_services.cQ.arrayQuery(
            QStringLiteral("SELECT ") + kReminderColumns.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM USER_REMINDERS WHERE ISDELETED = 0"));
        const QList<TextRow> rows = co_await loading;
        reminders.reserve(rows.size());
        for (const TextRow& row : rows) {
            ReminderRecord reminder = homeReminderFromRow(row);
            // Armed again on every refresh; the service replaces an alarm of the same id.
            if (reminder.isActive)
                m_tasks.start(rearmReminder(notifications, &m_services.clock, reminder));
            reminders.append(std::move(reminder));
        }
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Error loading synced reminders: ") + errorText(error));
        co_return;
    }
    if (!alive(self))
        co_return;
    m_reminders = std::move(reminders);
    emit changed();
}

QCoro::Task<> HomeController::_refreshDashboard() {
    const Guard self(this);
    auto pause = QCoro::sleepFor(m_timings.refreshDelay);
    co_await pause;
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
    co_await _loadEntriesForDate(dayForReload());
}

QCoro::Task<> HomeController::_updateFilterSelection(QString choice) {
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

void HomeController::startSearch() {
    m_filters.isSearching = true;
    m_filters.isDeepSearch = false;
    emit changed();
}

void HomeController::startDeepSearch() {
    m_filters.isSearching = true;
    m_filters.isDeepSearch = true;
    emit changed();
}

QCoro::Task<> HomeController::searchTextChanged(QString text) {
    m_filters.searchText = text;
    emit changed();
    co_await _loadEntriesForDate(dayForReload());
}

QCoro::Task<> HomeController::closeSearch() {
    m_filters.isSearching = false;
    m_filters.isDeepSearch = false;
    m_filters.searchText.clear();
    emit searchFieldTextRequested(QString());
    emit changed();
    co_await _loadEntriesForDate(dayForReload());
}

QCoro::Task<> HomeController::toggleCluttered() {
    m_filters.showCluttered = !m_filters.showCluttered;
    emit changed();
    co_await _loadEntriesForDate(dayForReload());
}

QCoro::Task<> HomeController::clearFilterAndShowAll() {
    m_focusedDay = m_services.clock.now();
    m_filters.selectedDay.reset();
    m_filters.typeFilter = TypeFilter::All;
    emit changed();
    co_await _loadEntriesForDate(m_services.clock.now());
}

QCoro::Task<> HomeController::applyNotebookQuery(std::optional<EntryType> entryType,
                                                 QString searchText) {
    m_filters.isSearching = true;
    m_filters.isDeepSearch = false;
    m_filters.searchText = searchText;
    emit searchFieldTextRequested(m_filters.searchText);
    m_filters.typeFilter = entryType ? typeFilterFor(*entryType) : TypeFilter::All;
    emit changed();
    co_await _loadEntriesForDate(dayForReload());
}

// --- calendar ---

bool HomeController::isSelectedDay(const QDate& day) const {
    return m_filters.selectedDay && localDay(*m_filters.selectedDay).date() == day;
}

QCoro::Task<> HomeController::daySelected(QDateTime selected, QDateTime focused) {
    m_filters.selectedDay = selected;
    m_focusedDay = focused;
    emit changed();
    co_await _loadEntriesForDate(selected);
}

// --- bottom bar ---

QCoro::Task<> HomeController::pressJournal() {
    return pressTypeButton(TypeFilter::Journal);
}

QCoro::Task<> HomeController::pressTasks() {
    return pressTypeButton(TypeFilter::Tasks);
}

QCoro::Task<> HomeController::pressTypeButton(TypeFilter filter) {
    // The first press selects the filter, the next one makes an entry of its type.
    if (m_filters.typeFilter == filter)
        co_await openNewEntry(entryTypeOf(filter).value_or(EntryType::Journal));
    else
        co_await _updateFilterSelection(typeFilterText(filter));
}

QCoro::Task<> HomeController::pressReminders() {
    const Guard self(this);
    std::optional<QDate> day;
    if (m_filters.selectedDay)
        day = localDay(*m_filters.selectedDay).date();
    auto reminders = m_interactions.openReminders(std::nullopt, day, true);
    const QVariant result = co_await reminders;
    if (alive(self))
        co_await applyRemindersResult(result);
}

QCoro::Task<> HomeController::openNewEntry(EntryType entryType) {
    const Guard self(this);
    EditorRequest request;
    request.entryType = entryType;
    request.date = encodings::dayKey(localDay(dayForReload()).date());
    auto editing = m_interactions.openEditor(request);
    const QVariant result = co_await editing;
    if (alive(self) && isTrue(result))
        co_await _refreshDashboard();
}
