/*
 * Drives a CalendarView that is never shown in a window and checks its month grid, paging, day
 * picking, drawing hooks and keyboard. The fixture gives each test a new view with a fixed range,
 * today and focused day, so results do not depend on the clock. Tests act through clicks, keys and
 * direct calls, then read signals with QSignalSpy or the cells handed to the hooks while the view
 * renders into an image.
 */
#include "ui/calendar/calendar_view.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CalendarViewTest : public ::testing::Test {
protected:
    CalendarViewTest()
        : view(QDate(2000, 1, 1), QDate(2100, 12, 31)) {
        view.resize(420, 400);
        // The focused day brings December 2026 on show. This happens before a test attaches a spy,
        // so that first change is not among the signals counted.
        view.setToday(QDate(2026, 12, 15));
        view.setFocusedDay(QDate(2026, 12, 15));
    }
    // The day must be in the grid on show: cellRect gives an empty rectangle for other days, and
    // its centre would aim the click at the wrong place.
    void clickOn(const QDate& day) {
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.cellRect(day).center().toPoint());
    }
    // Paints the view once and returns what each cell hook was asked to draw.
    QList<std::pair<QString, CalendarCell>> paintOnce() {
        QList<std::pair<QString, CalendarCell>> calls;
        // The outer lambda takes the name, and the inner one keeps a copy of it and appends to the
        // shared list, so the list holds the calls in painting order.
        const auto record = [&calls](QString hook) {
            return [&calls, hook](QPainter&, const QRectF&, const CalendarCell& cell) {
                calls.append({hook, cell});
                return true;
            };
        };
        view.setTodayHook(record("today"));
        view.setSelectedHook(record("selected"));
        view.setDefaultHook(record("default"));
        QImage image(view.size(), QImage::Format_ARGB32);
        // render paints at once and works on a widget that was never shown. The pixels are not
        // read; the hook calls made on the way are the result.
        view.render(&image);
        return calls;
    }
    CalendarView view;
};

TEST_F(CalendarViewTest, gridStartsOnMondayAndEveryCellMapsBackToItsDay) {
    const QList<QDate> days = view.visibleDays();
    ASSERT_EQ(days.size(), 42);
    EXPECT_EQ(days.first(), QDate(2026, 11, 30)); // 1 December 2026 is a Tuesday
    EXPECT_EQ(days.last(), QDate(2027, 1, 10));
    for (const QDate& day : days)
        EXPECT_EQ(view.dayAt(view.cellRect(day).center()), day) << day.toString().toStdString();
    EXPECT_TRUE(view.cellRect(QDate(2027, 1, 11)).isEmpty());
}

// The owner reads what a month's days show when it comes on show, however the view got there.
TEST_F(CalendarViewTest, everyMonthComingOnShowIsReportedOnce) {
    QSignalSpy shown(&view, &CalendarView::monthShown);
    view.showNextMonth();
    view.setFocusedDay(QDate(2027, 1, 20)); // the month on show already
    // The grid of January 2027 starts on Monday 28 December, so this day can be clicked there, and
    // the click pages back to December.
    clickOn(QDate(2026, 12, 28));           // a greyed day of the month before
    view.showPreviousMonth();
    view.setFocusedDay(QDate(1990, 5, 5)); // clamped to the first month of the range
    view.showPreviousMonth();              // nothing before it
    const QList<QDate> expected = {QDate(2027, 1, 1), QDate(2026, 12, 1), QDate(2026, 11, 1),
                                   QDate(2000, 1, 1)};
    QList<QDate> months;
    for (const QList<QVariant>& signal : shown)
        months.append(signal.value(0).toDate());
    EXPECT_EQ(months, expected);
}

TEST_F(CalendarViewTest, tappingADayReportsItAsSelectedAndFocusedAndPagesToItsMonth) {
    QSignalSpy picked(&view, &CalendarView::daySelected);
    clickOn(QDate(2026, 12, 24));
    clickOn(QDate(2027, 1, 2)); // shown greyed after December
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[0][0].toDate(), QDate(2026, 12, 24));
    EXPECT_EQ(picked[0][1].toDate(), QDate(2026, 12, 24));
    EXPECT_EQ(picked[1][0].toDate(), QDate(2027, 1, 2));
    EXPECT_EQ(view.shownMonth(), QDate(2027, 1, 1));
}

TEST_F(CalendarViewTest, hooksAreAskedWithTheRightFlags) {
    // Three days cover the three hooks: the 15th is today, the 3rd passes this test, the 4th is
    // neither.
    view.setSelectedDayTest([](const QDate& day) { return day == QDate(2026, 12, 3); });
    const auto calls = paintOnce();
    ASSERT_EQ(calls.size(), 42);
    QMap<QDate, QString> hookOf;
    for (const auto& [hook, cell] : calls)
        hookOf[cell.day] = hook;
    EXPECT_EQ(hookOf[QDate(2026, 12, 15)], "today");
    EXPECT_EQ(hookOf[QDate(2026, 12, 3)], "selected");
    EXPECT_EQ(hookOf[QDate(2026, 12, 4)], "default");
    for (const auto& [hook, cell] : calls) {
        // 30 November and 1 to 10 January are the 11 cells outside the month. They are still
        // enabled, because the range runs from 2000 to 2100.
        EXPECT_EQ(cell.isOutsideMonth, cell.day.month() != 12) << cell.day.toString().toStdString();
        EXPECT_TRUE(cell.isEnabled);
    }
    // Selecting today hands the cell to the selected hook, flagged as today.
    view.setSelectedDayTest([](const QDate& day) { return day == QDate(2026, 12, 15); });
    for (const auto& [hook, cell] : paintOnce())
        if (cell.day == QDate(2026, 12, 15)) {
            EXPECT_EQ(hook, "selected");
            EXPECT_TRUE(cell.isToday);
        }
}

TEST_F(CalendarViewTest, rangeBoundsPagingAndPicking) {
    view.setFocusedDay(QDate(1999, 6, 1)); // clamped into the range
    EXPECT_EQ(view.shownMonth(), QDate(2000, 1, 1));
    EXPECT_FALSE(view.canShowPreviousMonth());
    view.showPreviousMonth();
    EXPECT_EQ(view.shownMonth(), QDate(2000, 1, 1));

    // The grid of January 2000 starts on Monday 27 December 1999, which cannot be picked.
    QSignalSpy picked(&view, &CalendarView::daySelected);
    clickOn(QDate(1999, 12, 27));
    EXPECT_EQ(picked.size(), 0);
    const auto calls = paintOnce();
    for (const auto& [hook, cell] : calls)
        EXPECT_NE(cell.day, QDate(1999, 12, 27)) << "a day outside the range reached a hook";

    view.setFocusedDay(QDate(2100, 12, 31));
    EXPECT_FALSE(view.canShowNextMonth());
    view.showNextMonth();
    EXPECT_EQ(view.shownMonth(), QDate(2100, 12, 1));
}

TEST_F(CalendarViewTest, keyboardMovesAcrossMonthsAndPicksWithEnter) {
    QSignalSpy picked(&view, &CalendarView::daySelected);
    view.setFocus();
    // Each Down adds seven days, starting from the 15th set by the fixture. The third step leaves
    // December and must bring January on show.
    QTest::keyClick(&view, Qt::Key_Down); // 22 December
    QTest::keyClick(&view, Qt::Key_Down); // 29 December
    QTest::keyClick(&view, Qt::Key_Down); // 5 January
    EXPECT_EQ(view.keyboardDay(), QDate(2027, 1, 5));
    EXPECT_EQ(view.shownMonth(), QDate(2027, 1, 1));
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0][0].toDate(), QDate(2027, 1, 5));
}

TEST_F(CalendarViewTest, markerHookGetsTheLowerBandOfEachDayInRange) {
    QList<QDate> marked;
    view.setMarkerHook([&](QPainter&, const QRectF& area, const QDate& day) {
        const QRectF cell = view.cellRect(day);
        EXPECT_GT(area.top(), cell.center().y());
        EXPECT_LE(area.bottom(), cell.bottom());
        marked.append(day);
    });
    QImage image(view.size(), QImage::Format_ARGB32);
    view.render(&image);
    // Equality also fixes count and order: the hook must run once for each of the 42 days, from
    // the first to the last.
    EXPECT_EQ(marked, view.visibleDays());
}

} // namespace
