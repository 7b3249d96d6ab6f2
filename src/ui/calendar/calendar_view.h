#pragma once

#include <QDate>
#include <QPainter>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

// What a drawing hook learns about the cell it draws.
struct CalendarCell {
    QDate day;
    bool isToday = false;
    bool isSelected = false;
    bool isOutsideMonth = false; // belongs to the month before or after the one shown
    bool isEnabled = true;       // inside the offered range of days
};

// A month grid (weeks from Monday, six rows) over a fixed range of days. The owner decides which
// day counts as selected, hears about taps, and may draw the today cell, the selected cell, the
// ordinary cell and the marker row itself; a hook that returns false leaves the cell to the view's
// own drawing. Paging between months is the view's own business; it reports the month it moved to,
// so an owner can read what that month's days show.
class CalendarView : public QWidget {
    Q_OBJECT
public:
    using CellHook = std::function<bool(QPainter&, const QRectF&, const CalendarCell&)>;
    using MarkerHook = std::function<void(QPainter&, const QRectF&, const QDate&)>;
    using SelectedDayTest = std::function<bool(const QDate&)>;
    // The owner's marks of a day as words read aloud ("notes", "tasks", "reminders").
    using DayMarks = std::function<QStringList(const QDate&)>;

    static constexpr int kRows = 6;
    static constexpr int kColumns = 7;

    CalendarView(QDate firstDay, QDate lastDay, QWidget* parent = nullptr);

    // Shows the month of `day` (clamped to the range).
    void setFocusedDay(const QDate& day);
    QDate focusedDay() const { return m_focusedDay; }
    // The first day of the month on show.
    QDate shownMonth() const { return m_shownMonth; }
    QDate firstDay() const { return m_firstDay; }
    QDate lastDay() const { return m_lastDay; }

    // The current date, for the today cell; the owner keeps it right (tests set any date).
    void setToday(const QDate& today);
    QDate today() const { return m_today; }
    void setSelectedDayTest(SelectedDayTest test);
    void setTodayHook(CellHook hook) {
        m_todayHook = std::move(hook);
        update();
    }
    void setSelectedHook(CellHook hook) {
        m_selectedHook = std::move(hook);
        update();
    }
    void setDefaultHook(CellHook hook) {
        m_defaultHook = std::move(hook);
        update();
    }
    void setDayMarks(DayMarks marks) { m_dayMarks = std::move(marks); }
    // What a day shows besides its number, in words: the owner's marks, then "selected" and
    // "today" when they apply; nothing for a day outside the range.
    QStringList marksOf(const QDate& day) const;
    void setMarkerHook(MarkerHook hook) {
        m_markerHook = std::move(hook);
        update();
    }

    void showPreviousMonth();
    void showNextMonth();
    bool canShowPreviousMonth() const;
    bool canShowNextMonth() const;

    // The 42 days of the grid on show, row by row.
    QList<QDate> visibleDays() const;
    // The rectangle of `day` in widget coordinates; empty when it is not on show.
    QRectF cellRect(const QDate& day) const;
    // The day under `point`, or an invalid date.
    QDate dayAt(const QPointF& point) const;
    // The cell a keyboard user has moved to.
    QDate keyboardDay() const { return m_keyboardDay; }
    // Moves the keyboard cell to `day` (clamped to the range), paging to its month.
    void setKeyboardDay(const QDate& day);
    // Picks `day` as a tap on it would; a day outside the range is ignored.
    void selectDay(const QDate& day) { pick(day); }
    // The bold month title above the grid.
    QLabel& monthTitle() const { return *m_title; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A day was picked (by pointer or keyboard): the picked day and the day to focus on.
    void daySelected(const QDate& selectedDay, const QDate& focusedDay);
    // Another month is on show (its first day); visibleDays() are its grid.
    void monthShown(const QDate& month);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QDate gridStart() const;
    QRectF gridArea() const;
    QRectF weekdayArea() const;
    CalendarCell cellFor(const QDate& day) const;
    void drawCell(QPainter& painter, const QRectF& rect, const CalendarCell& cell) const;
    void drawDefaultCell(QPainter& painter, const QRectF& rect, const CalendarCell& cell) const;
    void pick(const QDate& day);
    void showMonthOf(const QDate& day);
    void refreshHeader();

    QDate m_firstDay;
    QDate m_lastDay;
    QDate m_focusedDay;
    QDate m_shownMonth;
    QDate m_today;
    QDate m_keyboardDay;
    SelectedDayTest m_isSelected;
    CellHook m_todayHook;
    CellHook m_selectedHook;
    CellHook m_defaultHook;
    MarkerHook m_markerHook;
    DayMarks m_dayMarks;
    QToolButton* m_previous;
    QToolButton* m_next;
    QLabel* m_title;
};
