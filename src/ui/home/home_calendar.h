#pragma once

#include <QDate>
#include <QWidget>

class CalendarView;
class Clock;
class HomeController;

// The month calendar of the home screen: days tinted by the type filter, today outlined, the
// selected day filled, and dots for the day's notes, tasks and reminders. Picking a day lists it.
class HomeCalendar : public QWidget {
    Q_OBJECT
public:
    HomeCalendar(HomeController& controller, const Clock& clock, QWidget* parent = nullptr);

    // Follows the controller's state: today, the focused day (when it changed) and the marks.
    void refresh();

    CalendarView& view() const { return *m_view; }

private:
    void installHooks();

    HomeController& m_controller;
    const Clock& m_clock;
    CalendarView* m_view;
    QDate m_appliedFocus;
};
