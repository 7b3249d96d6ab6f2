#pragma once

#include "home/home_card_actions.h"
#include "home/home_list.h"
#include "home/home_services.h"
#include "home/home_trail.h"
#include "kit/task_set.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

class HomeInteractions;
class ScreenAsker;

// The home screen without its widgets. It owns the screen's background work and its three parts:
// the list with its filters and loads (`list()`), the card actions (`cards()`) and the drill-down
// trail (`trail()`); itself it runs the opening, syncing, the reaction to notification taps, the
// bottom bar and the menu commands. Emits changed() after every state change of the screen (its
// own, the list's and the trail's); the screen redraws from the getters. Once close() is called
// (or the controller is destroyed) no running operation changes anything any more.
class HomeController : public QObject {
    Q_OBJECT
public:
    HomeController(HomeServices services, ScreenAsker& asker, HomeInteractions& interactions,
                   QObject* parent = nullptr);
    ~HomeController() override;

    HomeList& list() { return m_list; }
    const HomeList& list() const { return m_list; }
    HomeCardActions& cards() { return m_cards; }
    HomeTrail& trail() { return m_trail; }
    const HomeTrail& trail() const { return m_trail; }
    const QString& appVersionLabel() const { return m_appVersionLabel; }
    // The background work of this screen; tests await its idle().
    TaskSet& tasks() { return m_tasks; }

    // Marks the screen closed: every running operation stops at its next step, and notification
    // taps are no longer heard.
    void close();

    void setTimings(HomeTimings timings);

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

    // --- bottom bar ---
    QCoro::Task<> pressJournal();
    QCoro::Task<> pressTasks();
    QCoro::Task<> pressReminders();

signals:
    void changed();

private:
    using Guard = QPointer<HomeController>;
    // The controller still exists and its screen still shows.
    static bool alive(const Guard& self) { return self && !self->m_tasks.isClosed(); }

    QCoro::Task<> openNewEntry(EntryType entryType);
    QCoro::Task<> pressTypeButton(TypeFilter filter);
    // What the reminders screen closed with: a filter text, or anything else for a refresh.
    QCoro::Task<> applyRemindersResult(QVariant result);
    // The refresh and silent sync that follow every change made from a card, not waited for.
    void refreshAndSyncInBackground();
    QCoro::Task<> launchAfterFirstFrame(std::optional<QString> entryId, bool fromNotification);

    HomeServices m_services;
    ScreenAsker& m_asker;
    HomeInteractions& m_interactions;
    HomeTimings m_timings;
    QMetaObject::Connection m_tapConnection;
    // Before the parts, which hold it and are destroyed first.
    TaskSet m_tasks;
    HomeList m_list;
    HomeCardActions m_cards;
    HomeTrail m_trail;

    QString m_appVersionLabel;
    // From open() until the opening's refresh has ended.
    bool m_opening = false;
};
