#pragma once

#include "kit/task_set.h"
#include "reminders/reminder_record.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class AppInfo;
class Clock;
class CQuery;
class JournalService;
class NotificationService;
class PromptSettingsInteractions;
class ScreenAsker;

// What the reminders screen's logic works with; all outlive the controller.
struct PromptSettingsServices {
    CQuery& cQ;
    JournalService& journalService;
    NotificationService& notificationService;
    const Clock& clock;
    const AppInfo& appInfo;
};

// What the reminders screen is opened with.
struct PromptSettingsParameters {
    std::optional<QDate> initialDate;  // the home screen's selected day
    std::optional<QString> isolatedId; // a reminder to show alone
};

// The fixed waits of the screen. Tests shorten them.
struct PromptSettingsTimings {
    int syncingNoticeMs = 1000;
};

// The reminders screen without its widgets: the list of reminders with their next occurrences,
// the calendar's marks, the narrowing to a day or to one reminder, switching, hiding as cluttered,
// deleting, syncing and the results the screen closes with. Emits changed() after every state
// change; the screen redraws from the getters. Once close() is called (or the controller is
// destroyed) no running operation changes anything any more.
class PromptSettingsController : public QObject {
    Q_OBJECT
public:
    PromptSettingsController(PromptSettingsServices services, PromptSettingsParameters parameters,
                             ScreenAsker& asker, PromptSettingsInteractions& interactions,
                             QObject* parent = nullptr);
    ~PromptSettingsController() override;

    // --- state ---
    const QList<ReminderRecord>& reminders() const { return m_reminders; }
    bool isLoading() const { return m_loading; }
    bool showCluttered() const { return m_showCluttered; }
    std::optional<QDate> selectedDay() const { return m_selectedDay; }
    const std::optional<QString>& isolatedId() const { return m_isolatedId; }
    QDate focusedDay() const { return m_focusedDay; }
    const QString& versionText() const { return m_versionText; }
    TaskSet& tasks() { return m_tasks; }

    // The records on show, in list order: the isolated reminder, else those of the selected day,
    // else all.
    QList<ReminderRecord> visibleReminders() const;
    // The position of the reminder `id` in the full list; none when it is not listed.
    std::optional<qsizetype> indexOfId(const QString& id) const;
    // Whether `day` is tinted: a listed reminder is marked on it.
    bool isMarkedDay(const QDate& day) const;
    // "Reminders for 5 Mar 2026", "Isolated Reminder View", or none when nothing narrows the list.
    std::optional<QString> headerText() const;
    // The text of an empty visible list.
    QString emptyText() const;
    // The cluttered filter's tooltip.
    QString clutterFilterTip() const;
    // The menu's first entry, "App Info (v1.2.3)".
    QString appInfoLabel() const;
    // The day a new reminder starts on: the selected day, else the initial date, else today.
    QDate dialogInitialDay() const;

    void setTimings(PromptSettingsTimings timings) { m_timings = timings; }

    // Reads the version and starts the first load.
    void open();
    // Marks the screen closed: every running operation stops at its next step.
    void close();
    // Work nobody waits for (a click's operation); counted by tasks(), dropped once closed.
    void startInBackground(QCoro::Task<> task);

    // --- operations ---
    QCoro::Task<> _loadPromptsFromDatabase();
    QCoro::Task<> _deletePrompt(qsizetype index);
    QCoro::Task<> _manualSync();
    // Flips the cluttered mark of reminder `id` and reloads and syncs in the background.
    QCoro::Task<> toggleClutteredFlag(QString id);
    // The card's switch.
    QCoro::Task<> togglePromptActive(QString id, bool isActive);
    // The card's delete icon: asks, then deletes in the background.
    QCoro::Task<> confirmDelete(QString id);
    // Tapping a card opens the editor on it; "+ Reminders" on a new reminder. The list reloads
    // afterwards.
    QCoro::Task<> editPrompt(QString id);
    QCoro::Task<> addPrompt();

    // --- view commands ---
    void toggleShowCluttered();
    void daySelected(const QDate& day);
    void showAll();
    void pressJournal();
    void pressTasks();
    void pressBackToDashboardAndShowAll();
    void pressBackToDashboard();

signals:
    void changed();

private:
    using Guard = QPointer<PromptSettingsController>;
    static bool alive(const Guard& self) { return self && !self->m_tasks.isClosed(); }

    QCoro::Task<> openEditor(std::optional<qsizetype> index);
    bool narrowsToDay() const { return !m_isolatedId && m_selectedDay.has_value(); }
    // After every change to m_reminders: forgets the calendar's tint and emits changed().
    void listEdited();

    PromptSettingsServices m_services;
    ScreenAsker& m_asker;
    PromptSettingsInteractions& m_interactions;
    PromptSettingsTimings m_timings;
    TaskSet m_tasks;

    QList<ReminderRecord> m_reminders;
    // The tint of each month asked for since the list last changed, by its first day.
    mutable QHash<QDate, QList<bool>> m_markedMonths;
    bool m_loading = true;
    bool m_showCluttered = false;
    std::optional<QDate> m_selectedDay;
    std::optional<QString> m_isolatedId;
    std::optional<QDate> m_initialDate;
    QDate m_focusedDay;
    QString m_versionText;
};
