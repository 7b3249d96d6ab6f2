#pragma once

#include "home/home_entry.h"
#include "home/home_services.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class HomeInteractions;
class HomeList;
class ScreenAsker;
class TaskSet;

// The actions of an entry card: open it in the editor, pin it, mark it cluttered, copy its link,
// and hide or complete it (a repeating task gets its next occurrence). Each change that was
// written emits entryChanged(); the screen refreshes and syncs on it.
class HomeCardActions : public QObject {
    Q_OBJECT
public:
    // All outlive the actions; `list` is refreshed after the editor saved.
    HomeCardActions(HomeServices services, ScreenAsker& asker, HomeInteractions& interactions,
                    HomeList& list, TaskSet& tasks, QObject* parent = nullptr);

    QCoro::Task<> openEntry(HomeEntry entry);
    QCoro::Task<> togglePin(HomeEntry entry);
    QCoro::Task<> toggleClutteredFlag(HomeEntry entry);
    QCoro::Task<> copyLink(HomeEntry entry);
    QCoro::Task<> _attemptHideEntry(HomeEntry entry);

signals:
    // A card's change was written; the list and the server are not updated yet.
    void entryChanged();

private:
    using Guard = QPointer<HomeCardActions>;
    static bool alive(const Guard& self);

    // A card's one-column update: `sql` with the value, the UTC time and the entry id; then
    // entryChanged(), unless it failed.
    QCoro::Task<> updateFromCard(QString sql, QString value, QString entryId);

    HomeServices m_services;
    ScreenAsker& m_asker;
    HomeInteractions& m_interactions;
    HomeList& m_list;
    TaskSet& m_tasks;
    QSet<QString> m_hidesInFlight; // entries whose hide is asking or writing
};
