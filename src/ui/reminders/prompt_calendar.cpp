/*
 * Shows a month calendar whose cells are painted from the state of a PromptSettingsController. The
 * view asks back through the functions set in the constructor, so selection and marks are read
 * when needed and not copied. A chosen day goes to the controller, and refresh brings the view up
 * to date after the state has changed.
 */
#include "ui/reminders/prompt_calendar.h"

#include "platform/clock.h"
#include "reminders/prompt_settings_controller.h"
#include "ui/calendar/calendar_view.h"
#include "ui/common/palette_colors.h"

#include <QVBoxLayout>

namespace {

const QDate kFirstDay(2000, 1, 1);
const QDate kLastDay(2100, 12, 31);

const QColor kDeepPurple(0x67, 0x3A, 0xB7);
const QColor kLightDeepPurple(0xB3, 0x9D, 0xDB);
const QColor kLightPurpleTint(0xE1, 0xBE, 0xE7);
const QColor kDarkPurpleTint(0x4A, 0x14, 0x8C, 128);

} // namespace

QColor promptAccent(bool darkTheme) {
    return darkTheme ? kLightDeepPurple : kDeepPurple;
}

// Selection wins over the rest: a selected day that is also today and marked gets only the purple
// fill with a bold white number. Today with a mark, when not selected, gets the tint, the outline
// and the bold number together.
DayCellStyle promptDayStyle(bool isToday, bool isSelected, bool isMarked, bool darkTheme,
                            const QColor& text) {
    DayCellStyle style;
    style.text = text;
    if (isSelected) {
        style.background = kDeepPurple;
        style.bold = true;
        style.text = Qt::white;
        return style;
    }
    if (isMarked)
        style.background = darkTheme ? kDarkPurpleTint : kLightPurpleTint;
    if (isToday) {
        style.border = promptAccent(darkTheme);
        style.bold = true;
    }
    return style;
}

PromptCalendar::PromptCalendar(PromptSettingsController& controller, const Clock& clock,
                               QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_clock(clock)
    , m_view(new CalendarView(kFirstDay, kLastDay, this)) {
    setObjectName(QStringLiteral("promptCalendar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->addWidget(m_view);
    m_view->setSelectedDayTest(
        [this](const QDate& day) { return m_controller.selectedDay() == day; });
    auto drawCell = [this](QPainter& painter, const QRectF& rect, const CalendarCell& cell) {
        const QPalette& colours = palette();
        paintDayCell(
            painter, rect, cell,
            promptDayStyle(cell.isToday, cell.isSelected, m_controller.isMarkedDay(cell.day),
                           palettecolors::isDark(colours), colours.color(QPalette::WindowText)));
        return true;
    };
    m_view->setDayMarks([this](const QDate& day) {
        return m_controller.isMarkedDay(day) ? QStringList{QStringLiteral("reminders")}
                                             : QStringList{};
    });
    m_view->setTodayHook(drawCell);
    m_view->setSelectedHook(drawCell);
    m_view->setDefaultHook(drawCell);
    PromptSettingsController* c = &m_controller;
    connect(m_view, &CalendarView::daySelected, c,
            [c](const QDate& selected, const QDate&) { c->daySelected(selected); });
}

void PromptCalendar::refresh() {
    m_view->setToday(m_clock.now().date());
    // Paging is the view's own; only a new focused day of the screen moves it.
    const QDate focus = m_controller.focusedDay();
    // If the controller's focus is 5 March and the user has paged to May, a refresh leaves May in
    // place; a new focus of 9 June then moves the view. An invalid focus is skipped.
    if (focus.isValid() && focus != m_appliedFocus) {
        m_appliedFocus = focus;
        m_view->setFocusedDay(focus);
    }
    // The cells read selection and marks while painting, so a repaint is enough to show them.
    m_view->update();
}
