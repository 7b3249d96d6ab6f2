#pragma once

#include "home/home_entry.h"
#include "ui/home/entry_card_painter.h"

#include <QWidget>

class Clock;
class EntryCardWidget;
class HomeController;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

// Shown above the list during a drill-down: the crumbs from "Main" to the current anchor, the
// anchor's own card and the heading of its linked entries.
class BreadcrumbHeader : public QWidget {
    Q_OBJECT
public:
    BreadcrumbHeader(HomeController& controller, const Clock& clock, QWidget* parent = nullptr);

    // Rebuilds from the controller's trail and loading state.
    void refresh();

    // The crumb buttons, "Main" first.
    QList<QPushButton*> crumbs() const { return m_crumbs; }
    EntryCardWidget& anchorCard() const { return *m_anchorCard; }
    QString statusText() const;

signals:
    void anchorAction(CardAction action, const HomeEntry& entry);

private:
    void rebuildCrumbs();

    HomeController& m_controller;
    QScrollArea* m_crumbScroll;
    QWidget* m_crumbRow;
    QHBoxLayout* m_crumbLayout;
    QList<QPushButton*> m_crumbs;
    QList<HomeEntry> m_shownTrail;
    EntryCardWidget* m_anchorCard;
    QLabel* m_status;
};
