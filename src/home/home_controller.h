#pragma once

#include "home/home_entry.h"
#include "home/home_filters.h"
#include "kit/task_set.h"
#include "reminders/reminder_record.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include <chrono>
#include <optional>

class AppDatabase;
class AppInfo;
class Clipboard;
class Clock;
class CQuery;
class HomeInteractions;
class JournalService;
class NotificationService;
class PreferencesStore;
class ScreenAsker;

// What the home screen's logic works with; all outlive the controller.
struct HomeServices {
    CQuery& cQ;
    AppDatabase& db;
    JournalService& journalService;
    NotificationService& notificationService;
    PreferencesStore& preferences;
    Clipboard& clipboard;
    const Clock& clock;
    const AppInfo& appInfo;
    QString serverBaseUrl; // entry links are serverBaseUrl + "/entry/" + id
};

// The fixed waits of the home screen. Tests shorten them.
struct HomeTimings {
    std::chrono::milliseconds refreshDelay{50};      // before a dashboard refresh loads
    std::chrono::milliseconds manualSyncSettle{500}; // after a manual sync, before its message
};

// The home screen without its widgets: its state, the loads that fill it from the database, the
// card actions, search and filter commands, the drill-down through linked entries, syncing and the
// reaction to notification taps. Emits changed() after every state change; the screen redraws
// from the getters. Once close() is called (or the controller is destroyed) no running operation
// changes anything any more.
class HomeController : public QObject {
    Q_OBJECT
public:
    HomeController(HomeServices services, ScreenAsker& asker, HomeInteractions& interactions,
                   QObject* parent = nullptr);
    ~HomeController() override;

    // --- state ---
    bool isLoading() const { return m_isLoading; }
    const QList<HomeEntry>& entries() const { return m_entries; }
    const QList<HomeEntry>& breadcrumbTrail() const { return m_breadcrumbTrail; }
    const QHash<QString, QSet<int>>& datesWithEntries() const { return m_datesWithEntries; }
    const QList<ReminderRecord>& reminders() const { return m_reminders; }
    QDateTime focusedDay() const { return m_focusedDay; }
    std::optional<QDateTime> selectedDay() const { return m_filters.selectedDay; }
    TypeFilter typeFilter() const { return m_filters.typeFilter; }
    bool isSearching() const { return m_filters.isSearching; }
    bool isDeepSearch() const { return m_filters.isDeepSearch; }
    const QString& searchText() const { return m_filters.searchText; }
    bool showCluttered() const { return m_filters.showCluttered; }
    bool hasOverdueTasks() const { return m_hasOverdueTasks; }
    const QString& appVersionLabel() const { return m_appVersionLabel; }
    const HomeFilters& filters() const { return m_filters; }
    // The background work of this screen; tests await its idle().
    TaskSet& tasks() { return m_tasks; }

    // Marks the screen closed: every running operation stops at its next step, and notification
    // taps are no longer heard.
    void close();

    void setTimings(HomeTimings timings) { m_timings = timings; }

    // --- opening and lifecycle ---
    // The opening sequence: version, silent sync, no day selected, warm-up then refresh, and
    // listening to notification taps. `launchEntryId`/`launchedByNotification` describe the
    // notification that started the program (none when it was started normally).
    void open(std::optional<QString> launchEntryId = std::nullopt,
              bool launchedByNotification = false);
    void _loadAppVersion();
    QCoro::Task<> _initializeAndLoad();
    QCoro::Task<> _handleAppResume();
    QCoro::Task<> _silentSync();
    QCoro::Task<> _manualSync();
    QCoro::Task<> _handleNotificationPayload(std::optional<QString> entryId, bool fromNotification,
                                             bool atLaunch);
    QCoro::Task<> _logout();

    // --- menu commands that clear this device (home_menu_commands.cpp) ---
    // Each asks first, naming what goes and how many unsynced changes are lost.
    QCoro::Task<> _wipeData();
    QCoro::Task<> _factoryReset();

    // --- loads ---
    QCoro::Task<> _loadEntriesForDate(QDateTime day);
    QCoro::Task<> _loadDatesWithNotes();
    QCoro::Task<> _checkOverdueStatus();
    QCoro::Task<> _loadActivePrompts();
    QCoro::Task<> _refreshDashboard();
    QCoro::Task<> _updateFilterSelection(QString choice);
    // selectedDay, or now when none is selected.
    QDateTime dayForReload() const;

    // --- search and view commands ---
    void startSearch();
    void startDeepSearch();
    QCoro::Task<> searchTextChanged(QString text);
    QCoro::Task<> closeSearch();
    QCoro::Task<> toggleCluttered();
    QCoro::Task<> clearFilterAndShowAll();
    // A saved notebook's query: entry type 0, 1 or none, and its search text.
    QCoro::Task<> applyNotebookQuery(std::optional<EntryType> entryType, QString searchText);

    // --- calendar ---
    bool isSelectedDay(const QDate& day) const;
    QCoro::Task<> daySelected(QDateTime selected, QDateTime focused);

    // --- bottom bar ---
    QCoro::Task<> pressJournal();
    QCoro::Task<> pressTasks();
    QCoro::Task<> pressReminders();

    // --- card actions ---
    QCoro::Task<> openEntry(HomeEntry entry);
    QCoro::Task<> togglePin(HomeEntry entry);
    QCoro::Task<> toggleClutteredFlag(HomeEntry entry);
    QCoro::Task<> copyLink(HomeEntry entry);
    QCoro::Task<> _attemptHideEntry(HomeEntry entry);

    // --- drill-down ---
    QCoro::Task<> _loadChildLinks(HomeEntry entry);
    QCoro::Task<> _jumpToBreadcrumb(int index);
    // "Back" while a drill-down is open goes one level up; false when there is none (the screen
    // may close).
    bool goBackOneLevel();

signals:
    void changed();
    // The entry list was replaced by a load (a day, a filter, a search or a drill-down level);
    // comes before the changed() of that load. A list view resets its model on this only.
    void entriesReplaced();
    // The search field must show this text (set by a notebook query or cleared by closing).
    void searchFieldTextRequested(const QString& text);

private:
    using Guard = QPointer<HomeController>;
    // The controller still exists and its screen still shows.
    static bool alive(const Guard& self) { return self && !self->m_tasks.isClosed(); }

    QString entryLinkPrefix() const;
    // `day` on the local wall clock (the clock's zone).
    QDateTime localDay(const QDateTime& day) const;
    QCoro::Task<> openNewEntry(EntryType entryType);
    QCoro::Task<> pressTypeButton(TypeFilter filter);
    // What the reminders screen closed with: a filter text, or anything else for a refresh.
    QCoro::Task<> applyRemindersResult(QVariant result);
    // The refresh and silent sync that follow every change made from a card, not waited for.
    void refreshAndSyncInBackground();
    // A card's one-column update: `sql` with the value, the UTC time and the entry id; then the
    // refresh and sync, unless it failed.
    QCoro::Task<> updateFromCard(QString sql, QString value, QString entryId);
    QCoro::Task<> launchAfterFirstFrame(std::optional<QString> entryId, bool fromNotification);

    HomeServices m_services;
    ScreenAsker& m_asker;
    HomeInteractions& m_interactions;
    HomeTimings m_timings;
    QMetaObject::Connection m_tapConnection;
    TaskSet m_tasks;

    bool m_isLoading = true;
    QList<HomeEntry> m_entries;
    QList<HomeEntry> m_breadcrumbTrail;
    QHash<QString, QSet<int>> m_datesWithEntries;
    QList<ReminderRecord> m_reminders;
    QDateTime m_focusedDay;
    HomeFilters m_filters;
    bool m_hasOverdueTasks = false;
    QString m_appVersionLabel;
    QSet<QString> m_hidesInFlight; // entries whose hide is asking or writing
};
