/*
 * Connects a CalendarView to the home controller and draws its days. A picked day goes to the
 * controller's list as points in time, and a newly shown month starts a read of the marks for its
 * days. refresh carries state the other way: today and the focused day are pushed into the view,
 * while the selection, tints and dots are asked for through callbacks. No copy of the marks is
 * kept here, so repainting the view is enough to show new ones.
 */
#include "ui/home/home_calendar.h"

#include "home/home_calendar_marks.h"
#include "home/home_controller.h"
#include "platform/clock.h"
#include "store/wall_clock.h"
#include "ui/calendar/calendar_view.h"
#include "ui/home/home_calendar_colors.h"
#include "ui/calendar/day_cell_painter.h"
#include "ui/home/home_colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

const QDate kFirstDay(2000, 1, 1);
const QDate kLastDay(2100, 12, 31);

// The marker row's dots, in pixels; what a cell shows comes from homecalendar::cellLook.
constexpr int kMarkerDotSize = 5;

// A marker dot as a screen reader says it.
QString markWord(homecalendar::DayMark mark) {
    switch (mark) {
    case homecalendar::DayMark::Journal:
        return QStringLiteral("notes");
    case homecalendar::DayMark::Task:
        return QStringLiteral("tasks");
    case homecalendar::DayMark::Reminder:
        return QStringLiteral("reminders");
    }
    return {};
}

} // namespace

HomeCalendar::HomeCalendar(HomeController& controller, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_clock(clock)
    , m_view(new CalendarView(kFirstDay, kLastDay, this)) {
    setObjectName(QStringLiteral("homeCalendar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->addWidget(m_view);
    m_view->setSelectedDayTest(
        [this](const QDate& day) { return m_controller.list().isSelectedDay(day); });
    installHooks();
    HomeController* c = &m_controller;
    // The controller is the context object, so the connection ends with it although the lambda
    // holds a plain pointer.
    connect(m_view, &CalendarView::daySelected, c,
            [c, this](const QDate& selected, const QDate& focused) {
                // The list is given points in time, so a day becomes its midnight in the clock's
                // local zone.
                const QTimeZone zone = m_clock.localZone();
                c->list().daySelected(wallclock::at(selected, QTime(0, 0), zone),
                                      wallclock::at(focused, QTime(0, 0), zone));
            });
    // The marks are read for the days on show only.
    connect(m_view, &CalendarView::monthShown, c, [c, this] {
        const QList<QDate> days = m_view->visibleDays();
        // Once tasks() is closed, showMarksOfDays is not even called. front() and back() need at
        // least one visible day.
        if (!c->tasks().isClosed())
            c->tasks().start(c->list().showMarksOfDays(days.front(), days.back()));
    });
}

void HomeCalendar::refresh() {
    m_view->setToday(m_clock.now().date());
    // Paging is the view's own; only a new focused day of the screen moves it.
    const QDate focus = m_controller.list().focusedDay().date();
    // If the user pages to March while the focus stays on 10 January, the dates are equal and
    // March stays on show. An invalid date is skipped as well.
    if (focus.isValid() && focus != m_appliedFocus) {
        m_appliedFocus = focus;
        m_view->setFocusedDay(focus);
    }
    m_view->update();
}

void HomeCalendar::installHooks() {
    // Shared by the three hooks below, which each hold a copy. The palette is read at paint time,
    // so a theme change shows with the next repaint.
    auto drawCell = [this](QPainter& painter, const QRectF& rect, const CalendarCell& cell,
                           bool isToday, bool isSelected) {
        const HomeColors colors = HomeColors::from(palette());
        // The dots are drawn by the marker hook; without reminders the look skips their walk.
        const homecalendar::CalendarCellLook look =
            homecalendar::cellLook(cell.day, isToday, isSelected, m_controller.list().typeFilter(),
                                   m_controller.list().datesWithEntries(), {});
        DayCellStyle style;
        style.background = homecalendar::fillColour(look.fill, colors.dark);
        if (look.outlined)
            style.border = homecalendar::highlightColour(colors.dark);
        style.bold = look.bold;
        style.text = look.onHighlight ? QColor(Qt::white) : colors.text;
        paintDayCell(painter, rect, cell, style);
        return true;
    };
    m_view->setTodayHook([drawCell](QPainter& p, const QRectF& r, const CalendarCell& cell) {
        return drawCell(p, r, cell, true, false);
    });
    // Passing on cell.isToday lets cellLook know when the selected day is also today.
    m_view->setSelectedHook([drawCell](QPainter& p, const QRectF& r, const CalendarCell& cell) {
        return drawCell(p, r, cell, cell.isToday, true);
    });
    m_view->setDefaultHook([drawCell](QPainter& p, const QRectF& r, const CalendarCell& cell) {
        return drawCell(p, r, cell, false, false);
    });
    // Makes the same markerDots call as the marker hook, so the words match the dots in kind and
    // order.
    m_view->setDayMarks([this](const QDate& day) {
        QStringList words;
        const QList<homecalendar::DayMark> dots = homecalendar::markerDots(
            day, m_controller.list().datesWithEntries(), m_controller.list().reminders());
        for (const homecalendar::DayMark dot : dots)
            words << markWord(dot);
        return words;
    });
    m_view->setMarkerHook([this](QPainter& painter, const QRectF& rect, const QDate& day) {
        const QList<homecalendar::DayMark> dots = homecalendar::markerDots(
            day, m_controller.list().datesWithEntries(), m_controller.list().reminders());
        if (dots.isEmpty())
            return;
        constexpr double size = kMarkerDotSize;
        constexpr double gap = 2.0;
        // Three dots take 3 * 5 + 2 * 2 = 19 pixels, so the first starts 9.5 left of the centre.
        const double width = dots.size() * size + (dots.size() - 1) * gap;
        double x = rect.center().x() - width / 2;
        const double y = rect.center().y() - size / 2;
        // The pen and brush set here must not carry over into what the view paints next.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (const homecalendar::DayMark dot : dots) {
            painter.setBrush(homecalendar::markColour(dot));
            painter.drawEllipse(QRectF(x, y, size, size));
            x += size + gap;
        }
        painter.restore();
    });
}
