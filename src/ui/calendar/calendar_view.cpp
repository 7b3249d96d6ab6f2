/*
 * Shows one month as a grid of days and turns clicks and keys into picked days within a fixed
 * range. The header is made of widgets, while weekday names and cells are painted. m_shownMonth is
 * the first of the month on show and determines gridStart(), from which visibleDays(), cellRect()
 * and dayAt() follow, so painting, hit testing and accessibility agree on where a day lies. Month
 * changes go through showMonthOf(), mouse and key picks through pick(), and keyboard moves through
 * setKeyboardDay(). The owner's hooks are asked before the built-in drawing.
 */
#include "ui/calendar/calendar_view.h"

#include "ui/calendar/calendar_accessible.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Painting starts below this height, while the header row is sized by its layout, so the value has
// to leave room for the buttons and title.
constexpr int kHeaderHeight = 40;
constexpr int kWeekdayHeight = 24;
constexpr int kMinimumCell = 36;

QDate firstOfMonth(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}
} // namespace

// firstDay must not be later than lastDay: the range is applied with qBound(), which needs its
// limits in order.
CalendarView::CalendarView(QDate firstDay, QDate lastDay, QWidget* parent)
    : QWidget(parent)
    , m_firstDay(firstDay)
    , m_lastDay(lastDay)
    , m_today(QDate::currentDate())
    , m_previous(new QToolButton(this))
    , m_next(new QToolButton(this))
    , m_title(new QLabel(this)) {
    installCalendarAccessible();
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Calendar"));
    m_previous->setArrowType(Qt::LeftArrow);
    m_previous->setAutoRaise(true);
    m_previous->setToolTip(QStringLiteral("Previous month"));
    m_previous->setAccessibleName(QStringLiteral("Previous month"));
    m_next->setArrowType(Qt::RightArrow);
    m_next->setAutoRaise(true);
    m_next->setToolTip(QStringLiteral("Next month"));
    m_next->setAccessibleName(QStringLiteral("Next month"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    header->addWidget(m_previous);
    header->addWidget(m_title, 1);
    header->addWidget(m_next);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(header);
    // The stretch keeps the header at the top and leaves the space below free for painting.
    layout->addStretch(1);

    connect(m_previous, &QToolButton::clicked, this, &CalendarView::showPreviousMonth);
    connect(m_next, &QToolButton::clicked, this, &CalendarView::showNextMonth);
    // Comes last because it fills in the title and the button states, so those widgets must exist.
    setFocusedDay(m_today);
}

// Moves the focused day, the keyboard day and the month together, clamped to the range. It does
// not pick the day: daySelected is not emitted.
void CalendarView::setFocusedDay(const QDate& day) {
    m_focusedDay = qBound(m_firstDay, day, m_lastDay);
    m_keyboardDay = m_focusedDay;
    showMonthOf(m_focusedDay);
}

void CalendarView::setToday(const QDate& today) {
    m_today = today;
    update();
}

void CalendarView::setSelectedDayTest(SelectedDayTest test) {
    m_isSelected = std::move(test);
    update();
}

// Compares whole months, so a range that starts on 10 March still shows all of March but goes no
// further back.
bool CalendarView::canShowPreviousMonth() const {
    return m_shownMonth > firstOfMonth(m_firstDay);
}

bool CalendarView::canShowNextMonth() const {
    return m_shownMonth < firstOfMonth(m_lastDay);
}

void CalendarView::showPreviousMonth() {
    if (canShowPreviousMonth())
        showMonthOf(m_shownMonth.addMonths(-1));
}

void CalendarView::showNextMonth() {
    if (canShowNextMonth())
        showMonthOf(m_shownMonth.addMonths(1));
}

// The month and header are updated before the signal, so a slot that asks the calendar sees the
// new month. Nothing is emitted when the month stays the same, and the keyboard day is left alone.
void CalendarView::showMonthOf(const QDate& day) {
    const QDate month = firstOfMonth(qBound(m_firstDay, day, m_lastDay));
    const bool moved = month != m_shownMonth;
    m_shownMonth = month;
    refreshHeader();
    update();
    if (moved)
        emit monthShown(m_shownMonth);
}

void CalendarView::refreshHeader() {
    m_title->setText(QLocale(QLocale::English, QLocale::UnitedStates)
                         .toString(m_shownMonth, QStringLiteral("MMMM yyyy")));
    m_previous->setEnabled(canShowPreviousMonth());
    m_next->setEnabled(canShowNextMonth());
}

// 1 December 2026 is a Tuesday, day 2 of the week, so the grid starts 1 - 2 = -1 days away, on
// Monday 30 November. A month that begins on a Monday starts in the first cell.
QDate CalendarView::gridStart() const {
    return m_shownMonth.addDays(1 - m_shownMonth.dayOfWeek()); // back to Monday
}

// Six rows cover the longest case: a 31-day month that begins on a Sunday needs 6 + 31 = 37 cells,
// more than five weeks hold.
QList<QDate> CalendarView::visibleDays() const {
    QList<QDate> days;
    days.reserve(kRows * kColumns);
    const QDate start = gridStart();
    for (int i = 0; i < kRows * kColumns; ++i)
        days.append(start.addDays(i));
    return days;
}

QRectF CalendarView::weekdayArea() const {
    return QRectF(0, kHeaderHeight, width(), kWeekdayHeight);
}

// Without the lower bound of 0, a widget shorter than the header and weekday rows would give a
// negative height.
QRectF CalendarView::gridArea() const {
    const qreal top = kHeaderHeight + kWeekdayHeight;
    return QRectF(0, top, width(), qMax<qreal>(0, height() - top));
}

// Returns an empty rectangle for a day not on the grid, which callers use as the test for that. In
// December 2026 the 15th has index 15, so column 1 and row 2. Rule out invalid dates first:
// daysTo() gives 0 for them, which is the first cell.
QRectF CalendarView::cellRect(const QDate& day) const {
    const qint64 index = gridStart().daysTo(day);
    if (index < 0 || index >= kRows * kColumns)
        return {};
    const QRectF grid = gridArea();
    const qreal w = grid.width() / kColumns;
    const qreal h = grid.height() / kRows;
    return QRectF(grid.left() + (index % kColumns) * w, grid.top() + (index / kColumns) * h, w, h);
}

QDate CalendarView::dayAt(const QPointF& point) const {
    const QRectF grid = gridArea();
    if (!grid.contains(point) || grid.width() <= 0 || grid.height() <= 0)
        return {};
    // QRectF::contains() accepts points on the right and bottom edges, where the division gives 7
    // or 6; the bounds bring these back to the last column and row.
    const int column = qBound(0, int((point.x() - grid.left()) / (grid.width() / kColumns)), 6);
    const int row = qBound(0, int((point.y() - grid.top()) / (grid.height() / kRows)), 5);
    return gridStart().addDays(row * kColumns + column);
}

// The owner's marks come first, then the calendar's own, and the accessible cell reads them out in
// this order.
QStringList CalendarView::marksOf(const QDate& day) const {
    const CalendarCell cell = cellFor(day);
    // Days outside the range show nothing but their number.
    if (!cell.isEnabled)
        return {};
    QStringList marks = m_dayMarks ? m_dayMarks(day) : QStringList();
    if (cell.isSelected)
        marks << QStringLiteral("selected");
    if (cell.isToday)
        marks << QStringLiteral("today");
    return marks;
}

// The selected and today flags are set without regard to the range, so code that uses them has to
// look at isEnabled as well.
CalendarCell CalendarView::cellFor(const QDate& day) const {
    CalendarCell cell;
    cell.day = day;
    cell.isToday = day == m_today;
    cell.isSelected = m_isSelected && m_isSelected(day);
    cell.isOutsideMonth = day.month() != m_shownMonth.month() || day.year() != m_shownMonth.year();
    cell.isEnabled = day >= m_firstDay && day <= m_lastDay;
    return cell;
}

QSize CalendarView::sizeHint() const {
    // Works out to 364 by 352 pixels: seven columns of 52, and six rows of 48 below 64 pixels of
    // header and weekday names.
    return QSize(kColumns * 52, kHeaderHeight + kWeekdayHeight + kRows * 48);
}

QSize CalendarView::minimumSizeHint() const {
    return QSize(kColumns * kMinimumCell, kHeaderHeight + kWeekdayHeight + kRows * kMinimumCell);
}

void CalendarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Weekday names, Monday first.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QRectF names = weekdayArea();
    const qreal columnWidth = names.width() / kColumns;
    QColor muted = palette().color(QPalette::PlaceholderText);
    painter.setPen(muted);
    for (int column = 0; column < kColumns; ++column) {
        const QRectF rect(names.left() + column * columnWidth, names.top(), columnWidth,
                          names.height());
        painter.drawText(rect, Qt::AlignCenter, locale.dayName(column + 1, QLocale::ShortFormat));
    }

    for (const QDate& day : visibleDays()) {
        const QRectF rect = cellRect(day);
        const CalendarCell cell = cellFor(day);
        // Hooks may change pen, brush or font; saving around them lets the next cell start from
        // the same painter state.
        painter.save();
        drawCell(painter, rect, cell);
        painter.restore();
        // Markers are painted after the cell, so they stay visible over a background drawn by a
        // hook. In a cell 50 pixels high the band runs from 38 to 48, leaving 2 pixels below it.
        if (m_markerHook && cell.isEnabled) {
            // Markers sit in the lowest fifth of the cell.
            const QRectF markers(rect.left(), rect.bottom() - rect.height() * 0.24, rect.width(),
                                 rect.height() * 0.2);
            painter.save();
            m_markerHook(painter, markers, day);
            painter.restore();
        }
    }

    // The dashed frame goes on last so that no cell covers it. When the keyboard day is not on the
    // grid its rectangle is empty and nothing is drawn.
    if (hasFocus() && m_keyboardDay.isValid()) {
        const QRectF rect = cellRect(m_keyboardDay).adjusted(1, 1, -1, -1);
        if (!rect.isEmpty()) {
            QPen pen(palette().color(QPalette::Highlight), 1, Qt::DashLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(rect, 8, 8);
        }
    }
}

// A hook returns true when it has drawn the cell; false falls through to the built-in look.
// Selected wins over today: a selected today goes to the selected hook, and if that declines, the
// today hook is not tried.
void CalendarView::drawCell(QPainter& painter, const QRectF& rect, const CalendarCell& cell) const {
    // Days outside the range are never handed to the owner's hooks: they cannot be picked.
    if (cell.isEnabled) {
        if (cell.isSelected && m_selectedHook && m_selectedHook(painter, rect, cell))
            return;
        if (!cell.isSelected && cell.isToday && m_todayHook && m_todayHook(painter, rect, cell))
            return;
        if (!cell.isSelected && !cell.isToday && m_defaultHook &&
            m_defaultHook(painter, rect, cell))
            return;
    }
    drawDefaultCell(painter, rect, cell);
}

void CalendarView::drawDefaultCell(QPainter& painter, const QRectF& rect,
                                   const CalendarCell& cell) const {
    const QRectF inner = rect.adjusted(4, 4, -4, -4);
    QColor text = palette().color(QPalette::Text);
    if (cell.isSelected && cell.isEnabled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawRoundedRect(inner, 8, 8);
        text = palette().color(QPalette::HighlightedText);
    } else if (cell.isToday && cell.isEnabled) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inner, 8, 8);
    }
    // Being out of range wins over being in a neighbouring month: 0.2 against 0.45, so days that
    // can still be picked remain easier to read.
    if (!cell.isEnabled || cell.isOutsideMonth)
        text.setAlphaF(cell.isEnabled ? 0.45f : 0.2f);
    QFont font = painter.font();
    font.setBold(cell.isToday || cell.isSelected);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(inner, Qt::AlignCenter, QString::number(cell.day.day()));
}

// A click outside the grid arrives as an invalid date and is dropped, like a day outside the
// range. Picking a day of a neighbouring month turns to that month first, so monthShown comes
// before daySelected.
void CalendarView::pick(const QDate& day) {
    if (!day.isValid() || day < m_firstDay || day > m_lastDay)
        return;
    m_keyboardDay = day;
    if (day.month() != m_shownMonth.month() || day.year() != m_shownMonth.year())
        showMonthOf(day);
    update();
    emit daySelected(day, day);
}

void CalendarView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pick(dayAt(event->position()));
    QWidget::mouseReleaseEvent(event);
}

// The month may have been turned since the keyboard day was last on the grid. It then falls back
// to the first of the shown month, clamped: with a range from 10 March and March on show, that is
// the 10th.
void CalendarView::focusInEvent(QFocusEvent* event) {
    if (!m_keyboardDay.isValid() || cellRect(m_keyboardDay).isEmpty())
        m_keyboardDay = qBound(m_firstDay, m_shownMonth, m_lastDay);
    QWidget::focusInEvent(event);
    announceKeyboardDay(*this);
}

// Arrows only move the keyboard day, by a day or a week; Enter and Space pick it. Keys handled
// here return without reaching the base class, which would pass them on to the parent widget.
void CalendarView::keyPressEvent(QKeyEvent* event) {
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -7;
        break;
    case Qt::Key_Down:
        step = 7;
        break;
    case Qt::Key_PageUp:
        showPreviousMonth();
        return;
    case Qt::Key_PageDown:
        showNextMonth();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        pick(m_keyboardDay);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    setKeyboardDay(m_keyboardDay.addDays(step));
}

// Stepping right from 31 December reaches 1 January, which may already be visible in December's
// last rows; the month comparison turns the page anyway. The announcement follows the page turn
// because it looks the day up among the visible ones.
void CalendarView::setKeyboardDay(const QDate& day) {
    const QDate moved = qBound(m_firstDay, day, m_lastDay);
    m_keyboardDay = moved;
    if (cellRect(moved).isEmpty() || moved.month() != m_shownMonth.month())
        showMonthOf(moved);
    update();
    announceKeyboardDay(*this);
}
