#pragma once

#include "home/home_entry.h"
#include "home/home_services.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

class HomeList;
class TaskSet;

// The drill-down through linked entries: a long press on a card shows the entries its text links
// to in place of the list, with the trail of anchors above them; the trail leads back up. A day
// list load (a filter, a search, a day) ends the drill-down. Emits changed() when the trail
// changes.
class HomeTrail : public QObject {
    Q_OBJECT
public:
    // `list` shows the children; it and `tasks` outlive the trail.
    HomeTrail(HomeServices services, HomeList& list, TaskSet& tasks, QObject* parent = nullptr);

    const QList<HomeEntry>& breadcrumbTrail() const { return m_breadcrumbTrail; }

    // Appends `entry` to the trail and lists the entries it links to.
    QCoro::Task<> _loadChildLinks(HomeEntry entry);
    // Back to the anchor at `index` of the trail; below zero, back to the day list.
    QCoro::Task<> _jumpToBreadcrumb(int index);
    // "Back" while a drill-down is open goes one level up; false when there is none (the screen
    // may close).
    bool goBackOneLevel();

signals:
    void changed();

private:
    using Guard = QPointer<HomeTrail>;
    static bool alive(const Guard& self);

    HomeServices m_services;
    HomeList& m_list;
    TaskSet& m_tasks;
    QList<HomeEntry> m_breadcrumbTrail;
};
