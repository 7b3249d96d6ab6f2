#include "home/home_controller.h"

#include "home/home_interactions.h"
#include "kit/screen_asker.h"
#include "platform/app_info.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/preferences_store.h"
#include "reminders/notification_service.h"
#include "store/app_database.h"
#include "store/c_query.h"
#include "store/encodings.h"
#include "store/entry_date.h"
#include "store/wall_clock.h"
#include "sync/journal_service.h"

#include <QCoroTimer>
#include <QTimeZone>

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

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
    , m_list(m_services, m_tasks)
    , m_cards(m_services, asker, interactions, m_list, m_tasks)
    , m_trail(m_services, m_list, m_tasks) {
    connect(&m_list, &HomeList::changed, this, &HomeController::changed);
    connect(&m_trail, &HomeTrail::changed, this, &HomeController::changed);
    connect(&m_cards, &HomeCardActions::entryChanged, this,
            &HomeController::refreshAndSyncInBackground);
}

HomeController::~HomeController() {
    close();
}

void HomeController::close() {
    m_tasks.close();
    disconnect(m_tapConnection);
}

void HomeController::setTimings(HomeTimings timings) {
    m_timings = timings;
    m_list.setRefreshDelay(timings.refreshDelay);
}

void HomeController::refreshAndSyncInBackground() {
    m_tasks.start(m_list._refreshDashboard());
    m_tasks.start(_silentSync());
}

// --- opening and lifecycle ---

void HomeController::open(std::optional<QString> launchEntryId, bool launchedByNotification) {
    // Lifecycle events belong to the widget, which calls _handleAppResume on return to the
    // foreground. The desktop has no application badge, so there is none to reset.
    _loadAppVersion();
    m_tasks.start(_silentSync());
    // A normal start shows every day and every type; a launching notification may choose a day
    // once the first frame is drawn. Either way the opening's one refresh loads the list.
    if (launchEntryId || launchedByNotification)
        m_list.clearSelectedDay();
    else
        m_list.showEveryDayAndType();
    m_opening = true;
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
    if (!alive(self))
        co_return;
    co_await m_list._refreshDashboard();
    if (self)
        m_opening = false;
}

QCoro::Task<> HomeController::_handleAppResume() {
    // The window's first activation can come while the opening still loads and syncs; that is
    // no return from the background, and loading again would only repeat the opening's work.
    if (m_opening)
        co_return;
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
        m_tasks.start(m_list._refreshDashboard());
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
        m_tasks.start(m_list._refreshDashboard());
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
        // Started normally: every day, every type. At launch the opening has set that already
        // and its refresh lists it.
        if (atLaunch)
            co_return;
        m_list.showEveryDayAndType();
        m_tasks.start(m_list._refreshDashboard());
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
                                       : m_list.localDay(read);
            co_await m_list.showDay(date);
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
        co_await m_list._updateFilterSelection(result.toString());
    else
        co_await m_list._refreshDashboard();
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

// --- bottom bar ---

QCoro::Task<> HomeController::pressJournal() {
    return pressTypeButton(TypeFilter::Journal);
}

QCoro::Task<> HomeController::pressTasks() {
    return pressTypeButton(TypeFilter::Tasks);
}

QCoro::Task<> HomeController::pressTypeButton(TypeFilter filter) {
    // The first press selects the filter, the next one makes an entry of its type.
    if (m_list.typeFilter() == filter)
        co_await openNewEntry(entryTypeOf(filter).value_or(EntryType::Journal));
    else
        co_await m_list._updateFilterSelection(typeFilterText(filter));
}

QCoro::Task<> HomeController::pressReminders() {
    const Guard self(this);
    std::optional<QDate> day;
    if (const std::optional<QDateTime> selected = m_list.selectedDay())
        day = m_list.localDay(*selected).date();
    auto reminders = m_interactions.openReminders(std::nullopt, day, true);
    const QVariant result = co_await reminders;
    if (alive(self))
        co_await applyRemindersResult(result);
}

QCoro::Task<> HomeController::openNewEntry(EntryType entryType) {
    const Guard self(this);
    EditorRequest request;
    request.entryType = entryType;
    request.date = encodings::dayKey(m_list.localDay(m_list.dayForReload()).date());
    auto editing = m_interactions.openEditor(request);
    const QVariant result = co_await editing;
    if (alive(self) && isTrue(result))
        co_await m_list._refreshDashboard();
}
