#pragma once

#include "ui/calendar/day_cell_painter.h"

#include <QDate>
#include <QWidget>

class CalendarView;
class Clock;
class PromptSettingsController;

// How a day of the reminders calendar looks: the selected day filled with the accent and its
// number bold and white; today outlined in the accent and bold; any day but the selected one
// tinted when a reminder is marked on it.
DayCellStyle promptDayStyle(bool isToday, bool isSelected, bool isMarked, bool darkTheme,
                            const QColor& text);

// The accent of the reminders screen (deep purple).
QColor promptAccent(bool darkTheme);

// The month calendar of the reminders screen. Tapping a day selects it, or clears the selection
// when it was the selected day.
class PromptCalendar : public QWidget {
    Q_OBJECT
public:
    PromptCalendar(PromptSettingsController& controller, const Clock& clock,
                   QWidget* parent = nullptr);

    // Follows the controller's state: today, the focused day (when it changed) and the marks.
    void refresh();

    CalendarView& view() const { return *m_view; }

private:
    PromptSettingsController& m_controller;
    const Clock& m_clock;
    CalendarView* m_view;
    QDate m_appliedFocus;
};
