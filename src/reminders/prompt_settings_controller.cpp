/*
 * Drives the reminders screen: it loads the list, narrows it to one isolated reminder or one day,
 * and runs the user's actions as coroutines. A command changes the state or the database and then
 * either emits changed() or starts a load, whose end redraws the screen. The day and isolation
 * filters work on the list in memory, while the cluttered filter is part of the query and needs a
 * new load. Since the list can be replaced during any wait, actions find a reminder by id.
 * Coroutines that go on using the screen after a wait check their Guard first.
 */
#include "reminders/prompt_settings_controller.h"

#include "kit/screen_asker.h"
#include "platform/app_info.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "reminders/prompt_settings_interactions.h"
#include "reminders/reminder_reader.h"
#include "reminders/reminder_rules.h"
#include "reminders/reminder_switch.h"
#include "store/c_query.h"
#include "store/encodings.h"
#include "sync/journal_service.h"

#include <QCoroTimer>
#include <QLocale>

namespace {

// The screen's WHERE and ORDER BY after the reminder columns.
QString remindersCondition(bool showCluttered) {
    // Deleted reminders stay in the table, marked, and are left out under either filter. The first
    // character of SYNC_FLAGS tells whether a row is cluttered; a row without flags counts as not
    // cluttered.
    QString sql = QStringLiteral(" WHERE ISDELETED = 0");
    // An empty flag text begins with neither digit, so such a row counts as cluttered.
    if (!showCluttered)
        sql += QStringLiteral(" AND (SYNC_FLAGS IS NULL OR SUBSTR(SYNC_FLAGS, 1, 1) = '0')");
    return sql + QStringLiteral(" ORDER BY TITLE ASC");
}

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// "5 Mar 2026", with English month names whatever the locale.
QString shortDayText(const QDate& day) {
    // The fixed English locale and the first three letters give "Sep" for September and "May"
    // unshortened.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("%1 %2 %3")
        .arg(day.day())
        .arg(english.monthName(day.month(), QLocale::LongFormat).left(3))
        .arg(day.year());
}

// A sync whose outcome nobody shows.
QCoro::Task<> syncQuietly(JournalService* journal) {
    auto sync = journal->syncWithServer();
    co_await sync;
}

} // namespace

PromptSettingsController::PromptSettingsController(PromptSettingsServices services,
                                                   PromptSettingsParameters parameters,
                                                   ScreenAsker& asker,
                                                   PromptSettingsInteractions& interactions,
                                                   QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_asker(asker)
    , m_interactions(interactions)
    , m_isolatedId(std::move(parameters.isolatedId))
    , m_initialDate(parameters.initialDate) {
    const QDate today = m_services.clock.now().date();
    // An isolated reminder opens the calendar on today even when an initial date was given; that
    // date still serves dialogInitialDay.
    m_focusedDay = m_isolatedId ? today : m_initialDate.value_or(today);
}

PromptSettingsController::~PromptSettingsController() {
    close();
}

void PromptSettingsController::close() {
    m_tasks.close();
}

void PromptSettingsController::startInBackground(QCoro::Task<> task) {
    // A closed task group is handed nothing more, so a command arriving after close() adds no task
    // to it.
    if (!m_tasks.isClosed())
        m_tasks.start(std::move(task));
}

void PromptSettingsController::open() {
    m_versionText = QStringLiteral("v") + m_services.appInfo.versionText();
    // Shows the version label at once, before the load has its rows.
    emit changed();
    startInBackground(_loadPromptsFromDatabase());
}

// --- what the screen shows ---

QList<ReminderRecord> PromptSettingsController::visibleReminders() const {
    // Isolation wins over a selected day. An id that is not in the list gives an empty result, not
    // the full list.
    if (m_isolatedId) {
        QList<ReminderRecord> isolated;
        for (const ReminderRecord& record : m_reminders)
            if (record.id == *m_isolatedId)
                isolated.append(record);
        return isolated;
    }
    if (m_selectedDay) {
        QList<ReminderRecord> ofDay;
        for (const ReminderRecord& record : m_reminders)
            if (reminders::_matchesDate(record, *m_selectedDay))
                ofDay.append(record);
        return ofDay;
    }
    return m_reminders;
}

// An index holds only until the list is next replaced or shortened, so look it up right before use
// and again after a wait.
std::optional<qsizetype> PromptSettingsController::indexOfId(const QString& id) const {
    for (qsizetype i = 0; i < m_reminders.size(); ++i)
        if (m_reminders[i].id == id)
            return i;
    return std::nullopt;
}

bool PromptSettingsController::isMarkedDay(const QDate& day) const {
    if (!day.isValid())
        return false;
    // The calendar asks for every cell it paints, so a month's tint is worked out once per list.
    const QDate first(day.year(), day.month(), 1);
    auto month = m_markedMonths.constFind(first);
    if (month == m_markedMonths.cend())
        month = m_markedMonths.insert(
            first, reminders::markedDays(m_reminders, first, first.daysInMonth()));
    // The month's marks start at its first day, so the 5th is found at index 4.
    return month->at(day.day() - 1);
}

// Every change to m_reminders has to end here. Emitting changed() alone would repaint the calendar
// from the marks of the old list.
void PromptSettingsController::listEdited() {
    m_markedMonths.clear();
    emit changed();
}

std::optional<QString> PromptSettingsController::headerText() const {
    if (m_isolatedId)
        return QStringLiteral("Isolated Reminder View");
    if (m_selectedDay)
        return QStringLiteral("Reminders for ") + shortDayText(*m_selectedDay);
    return std::nullopt;
}

QString PromptSettingsController::emptyText() const {
    return m_isolatedId || m_selectedDay ? QStringLiteral("No reminders for this date.")
                                         : QStringLiteral("No reminders set.");
}

QString PromptSettingsController::clutterFilterTip() const {
    // Names what a press will do, not the present state.
    return m_showCluttered ? QStringLiteral("Hide Cluttered Reminders")
                           : QStringLiteral("Show Cluttered Reminders");
}

QString PromptSettingsController::appInfoLabel() const {
    return QStringLiteral("App Info (") + m_versionText + QStringLiteral(")");
}

QDate PromptSettingsController::dialogInitialDay() const {
    // The selected day comes first, then the date the screen was opened with, then today.
    // Isolation plays no part.
    if (m_selectedDay)
        return *m_selectedDay;
    return m_initialDate.value_or(m_services.clock.now().date());
}

// --- operations ---

QCoro::Task<> PromptSettingsController::_loadPromptsFromDatabase() {
    const Guard self(this);
    m_loading = true;
    emit changed();
    // Rows are gathered and sorted in a local list, so the screen keeps the old one while loading
    // and also when the load fails.
    QList<ReminderRecord> loaded;
    try {
        auto query = reminders::readReminders(m_services.cQ, remindersCondition(m_showCluttered));
        loaded = co_await query;
        if (!alive(self))
            co_return;
        const QDateTime now = m_services.clock.now();
        // The zone's offsets are read once for the whole list.
        const reminders::WallClockZone wallClock =
            reminders::occurrenceClock(now, m_services.clock.localZone());
        // Rows come in title order, which the sort keeps among equal moments.
        reminders::placeByNextOccurrence(loaded, now, wallClock);
    } catch (const std::exception& error) {
        // The error may arrive after the screen has gone, so the guard is checked here as well,
        // before any member is written.
        if (!alive(self))
            co_return;
        console::printLine(QStringLiteral("Error loading from DB: ") + errorText(error));
        m_loading = false;
        emit changed();
        co_return;
    }
    // The loading flag is cleared before listEdited, so the one changed() signal shows the new
    // rows and the end of loading together.
    m_reminders = std::move(loaded);
    m_loading = false;
    listEdited();
}

QCoro::Task<> PromptSettingsController::_deletePrompt(qsizetype index) {
    const Guard self(this);
    if (index < 0 || index >= m_reminders.size())
        co_return;
    // The index is good only until the first wait; from then on the id stands for the reminder.
    const QString id = m_reminders[index].id;
    // The deletion goes on when the screen closes meanwhile, so it keeps what it needs at hand.
    CQuery& cQ = m_services.cQ;
    const Clock& clock = m_services.clock;
    ReminderSwitch reminderSwitch(cQ, m_services.notificationService, clock);
    // The reminder is switched off first and only then marked as deleted. The callback refreshes
    // the marks and the view when the switch edits the list.
    auto switchOff =
        reminderSwitch._togglePrompt(&m_reminders, index, false, [this] { listEdited(); });
    co_await switchOff;
    QList<SqlValue> params;
    // The time is read after the switch-off has finished, so the deletion carries its own, later
    // moment.
    params << encodings::utcTimestampT(clock.now()) << id;
    auto update = cQ.execSql(
        QStringLiteral("UPDATE USER_REMINDERS SET ISDELETED = 1, ISDIRTY = 1, UPDATEDAT = ? "
                       "WHERE REMINDERID = ?"),
        params);
    co_await update;
    if (!alive(self))
        co_return;
    // A load may have replaced the list meanwhile; the reminder is found again by its id.
    if (const std::optional<qsizetype> now = indexOfId(id))
        m_reminders.removeAt(*now);
    listEdited();
}

QCoro::Task<> PromptSettingsController::togglePromptActive(QString id, bool isActive) {
    // An id that is no longer in the list ends the command without any write.
    const std::optional<qsizetype> index = indexOfId(id);
    if (!index)
        co_return;
    ReminderSwitch reminderSwitch(m_services.cQ, m_services.notificationService, m_services.clock);
    auto toggle =
        reminderSwitch._togglePrompt(&m_reminders, *index, isActive, [this] { listEdited(); });
    co_await toggle;
}

QCoro::Task<> PromptSettingsController::toggleClutteredFlag(QString id) {
    const Guard self(this);
    const std::optional<qsizetype> index = indexOfId(id);
    if (!index)
        co_return;
    const QString flags = m_reminders[*index].syncFlags.value_or(QString());
    // Flips only the cluttered mark, starting from the flags in the loaded list; missing flags are
    // treated as an empty text.
    const QString toggled = encodings::withCluttered(flags, !encodings::isCluttered(flags));
    QList<SqlValue> params;
    params << toggled << encodings::utcTimestampT(m_services.clock.now()) << id;
    auto update = m_services.cQ.execSql(
        QStringLiteral("UPDATE USER_REMINDERS SET SYNC_FLAGS = ?, ISDIRTY = 1, UPDATEDAT = ? "
                       "WHERE REMINDERID = ?"),
        params);
    co_await update;
    if (!alive(self))
        co_return;
    // The list in memory still has the old flags, and the row may no longer pass the filter, so
    // the list is read again. The sync is not waited for and runs beside this load.
    startInBackground(_loadPromptsFromDatabase());
    // The sync's outcome is not shown.
    startInBackground(syncQuietly(&m_services.journalService));
}

QCoro::Task<> PromptSettingsController::confirmDelete(QString id) {
    const Guard self(this);
    ChoiceQuestion question =
        ChoiceQuestion::confirmation(QStringLiteral("Delete Reminder?"), QString(),
                                     QStringLiteral("Delete"), ChoiceButton::Role::Destructive);
    auto asking = m_asker.askChoice(question);
    const std::optional<int> answer = co_await asking;
    // 1 is the answer of the "Delete" button. A question closed without an answer is an empty
    // optional, which also differs from 1 and so deletes nothing.
    if (!alive(self) || answer != 1)
        co_return;
    // Looked up only after the answer, as the list may have changed while the question was open.
    const std::optional<qsizetype> index = indexOfId(id);
    if (index)
        startInBackground(_deletePrompt(*index));
    // Isolation ends with the deletion; otherwise the screen would be left filtering for an id
    // that is leaving the list.
    if (m_isolatedId) {
        m_isolatedId.reset();
        emit changed();
    }
}

QCoro::Task<> PromptSettingsController::_manualSync() {
    const Guard self(this);
    m_asker.showBrief(QStringLiteral("Syncing..."), BriefTone::Plain, m_timings.syncingNoticeMs);
    auto sync = m_services.journalService.syncWithServer();
    const bool synced = co_await sync;
    if (!alive(self))
        co_return;
    // After a failed sync the list is left as it is, without a reload.
    if (!synced) {
        m_asker.showBrief(QStringLiteral("Sync Failed. Check connection."), BriefTone::Plain,
                          ScreenAsker::kBriefDurationMs);
        co_return;
    }
    // Waited for rather than started in the background, so the final notice comes after the load
    // has ended.
    co_await _loadPromptsFromDatabase();
    if (!alive(self))
        co_return;
    m_asker.showBrief(QStringLiteral("Sync Complete!"), BriefTone::Plain,
                      ScreenAsker::kBriefDurationMs);
}

// No index means a new reminder; otherwise it is a position in the full list, not in the filtered
// one. The list is reloaded however the dialog ended.
QCoro::Task<> PromptSettingsController::openEditor(std::optional<qsizetype> index) {
    const Guard self(this);
    auto editing = m_interactions.editPrompt(index);
    co_await editing;
    // The dialog writes the row and switches it on itself; the list shows what it stored.
    if (alive(self))
        co_await _loadPromptsFromDatabase();
}

QCoro::Task<> PromptSettingsController::editPrompt(QString id) {
    const std::optional<qsizetype> index = indexOfId(id);
    if (!index)
        co_return;
    co_await openEditor(index);
}

QCoro::Task<> PromptSettingsController::addPrompt() {
    co_await openEditor(std::nullopt);
}

// --- view commands ---

void PromptSettingsController::toggleShowCluttered() {
    // The flag must change before the load starts, because the load builds its query from it.
    m_showCluttered = !m_showCluttered;
    emit changed();
    startInBackground(_loadPromptsFromDatabase());
}

void PromptSettingsController::daySelected(const QDate& day) {
    // Tapping the selected day again removes the day filter, yet the calendar stays focused on
    // that day. Either tap also ends isolation.
    if (m_selectedDay == day)
        m_selectedDay.reset();
    else
        m_selectedDay = day;
    m_focusedDay = day;
    m_isolatedId.reset();
    emit changed();
}

// Needs no load, as both filters only narrow the list in memory. The focused day and the cluttered
// filter stay as they are.
void PromptSettingsController::showAll() {
    m_selectedDay.reset();
    m_isolatedId.reset();
    emit changed();
}

void PromptSettingsController::pressJournal() {
    m_interactions.closeScreen(QStringLiteral("Journal"));
}

void PromptSettingsController::pressTasks() {
    m_interactions.closeScreen(QStringLiteral("Tasks"));
}

// The text handed to closeScreen is the screen's result, which tells this way of leaving apart
// from the plain return below.
void PromptSettingsController::pressBackToDashboardAndShowAll() {
    m_interactions.closeScreen(QStringLiteral("ResetAll"));
}

void PromptSettingsController::pressBackToDashboard() {
    // Leaves without a result, unlike the three commands above.
    m_interactions.closeScreen(std::nullopt);
}
