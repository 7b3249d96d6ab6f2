// The month grid as assistive technology reads it: a table of day cells.
#include "ui/calendar/calendar_view.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Holds a calendar showing December 2026, whose grid runs from Monday 30 November to Sunday 10
// January, 42 days in 6 rows of 7. The helpers query the view's accessibility interface at each
// call, so they read whatever month is on show at that moment.
class CalendarAccessibleTest : public ::testing::Test {
protected:
    // December 2026 on show; the offered range starts on the 5th.
    CalendarAccessibleTest()
        : view(QDate(2026, 12, 5), QDate(2100, 12, 31)) {
        view.resize(420, 400);
        // A fixed "today" keeps the expected names independent of the clock of the machine running
        // the test.
        view.setToday(QDate(2026, 12, 15));
        view.setFocusedDay(QDate(2026, 12, 15));
    }
    QAccessibleInterface* calendar() { return QAccessible::queryAccessibleInterface(&view); }
    QAccessibleInterface* cell(int row, int column) {
        return calendar()->tableInterface()->cellAt(row, column);
    }
    QString nameAt(int row, int column) {
        QAccessibleInterface* found = cell(row, column);
        return found ? found->text(QAccessible::Name) : QStringLiteral("<none>");
    }

    CalendarView view;
};

TEST_F(CalendarAccessibleTest, theGridIsASevenColumnTableOfDatesWithTheMonthAsCaption) {
    QAccessibleInterface* table = calendar();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    QAccessibleTableInterface* grid = table->tableInterface();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->columnCount(), 7);
    EXPECT_EQ(grid->columnDescription(0), "Monday");
    EXPECT_EQ(grid->columnDescription(6), "Sunday");
    ASSERT_NE(grid->caption(), nullptr);
    EXPECT_EQ(grid->caption()->text(QAccessible::Name), "December 2026");
    // Rows run from 0 to 5 and columns from 0 to 6; a place just past either end gives null and
    // not a neighbouring day.
    EXPECT_EQ(grid->cellAt(6, 0), nullptr);
    EXPECT_EQ(grid->cellAt(0, 7), nullptr);

    // A cell's date is the first day of the grid plus 7 * row + column. Row 2, column 1 is 15 days
    // after 30 November, which is 15 December; row 5, column 6 is 41 days after it, 10 January.
    const struct {
        int row;
        int column;
        QString name;
    } cases[] = {
        {0, 0, "Monday, 30 November 2026"}, // the month before, shown greyed
        {0, 1, "Tuesday, 1 December 2026"},
        {2, 1, "Tuesday, 15 December 2026, today"},
        {5, 6, "Sunday, 10 January 2027"},
    };
    for (const auto& expected : cases) {
        QAccessibleInterface* found = cell(expected.row, expected.column);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->role(), QAccessible::Cell);
        EXPECT_EQ(found->text(QAccessible::Name), expected.name);
        QAccessibleTableCellInterface* place = found->tableCellInterface();
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->rowIndex(), expected.row);
        EXPECT_EQ(place->columnIndex(), expected.column);
        EXPECT_EQ(place->table(), table);
        EXPECT_EQ(found->parent(), table);
        // The cell is found again by its number among the calendar's children and by its place.
        EXPECT_EQ(table->child(table->indexOfChild(found)), found);
        // `rect()` and `childAt()` both work in screen coordinates, so the point needs no mapping.
        const QPoint middle = found->rect().center();
        EXPECT_EQ(table->childAt(middle.x(), middle.y()), found);
    }
    // The month arrows stay children too, ahead of the cells.
    EXPECT_EQ(table->childCount(), table->indexOfChild(cell(0, 0)) + 42);
    QStringList widgetNames;
    for (int index = 0; index < table->indexOfChild(cell(0, 0)); ++index)
        widgetNames << table->child(index)->text(QAccessible::Name);
    EXPECT_TRUE(widgetNames.contains("Previous month"));
    EXPECT_TRUE(widgetNames.contains("Next month"));
}

TEST_F(CalendarAccessibleTest, cellsAddTheOwnersMarksAndTheSelectionAndFollowTheMonthOnShow) {
    // The marks are read out in the order given here, after the date and before "selected" or
    // "today".
    view.setDayMarks([](const QDate& day) {
        QStringList marks;
        if (day.day() == 15)
            marks << "notes"
                  << "reminders";
        if (day.day() == 1 || day.day() == 8)
            marks << "tasks";
        return marks;
    });
    // Claims two selected days, but 1 December lies before the range that starts on the 5th, so
    // only 8 December, at row 1, column 1, may count as selected.
    view.setSelectedDayTest(
        [](const QDate& day) { return day == QDate(2026, 12, 8) || day == QDate(2026, 12, 1); });
    EXPECT_EQ(nameAt(2, 1), "Tuesday, 15 December 2026, notes, reminders, today");
    EXPECT_EQ(cell(2, 1)->text(QAccessible::Description), "notes, reminders, today");
    EXPECT_EQ(nameAt(1, 1), "Tuesday, 8 December 2026, tasks, selected");
    EXPECT_TRUE(cell(1, 1)->state().selected);
    EXPECT_FALSE(cell(2, 1)->state().selected);
    const QList<QAccessibleInterface*> selected = calendar()->tableInterface()->selectedCells();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first(), cell(1, 1));

    // Before the offered range a day is shown but not usable, and reads as its date alone.
    EXPECT_EQ(nameAt(0, 1), "Tuesday, 1 December 2026");
    EXPECT_TRUE(cell(0, 1)->state().disabled);
    EXPECT_FALSE(cell(0, 1)->state().selected);
    EXPECT_FALSE(cell(2, 1)->state().disabled);

    // The same places read the next month once it is shown.
    QAccessibleInterface* firstPlace = cell(0, 0);
    view.showNextMonth();
    // The interface belongs to the place in the grid and not to a date: the same object is
    // returned after the month changes, and only what it reads differs.
    EXPECT_EQ(cell(0, 0), firstPlace);
    EXPECT_EQ(nameAt(0, 0), "Monday, 28 December 2026");
    // January's grid starts on 28 December, and 2 * 7 + 4 = 18 days later is 15 January. It gets
    // the marks for a 15th but not "today", which stays on 15 December.
    EXPECT_EQ(nameAt(2, 4), "Friday, 15 January 2027, notes, reminders");
    EXPECT_EQ(calendar()->tableInterface()->caption()->text(QAccessible::Name), "January 2027");
}

TEST_F(CalendarAccessibleTest, pressingACellPicksItsDayAndTheKeyboardCellIsTheFocusedOne) {
    QSignalSpy picked(&view, &CalendarView::daySelected);
    // 3 * 7 + 4 = 25 days after 30 November gives 25 December.
    QAccessibleInterface* christmas = cell(3, 4);
    ASSERT_EQ(christmas->text(QAccessible::Name), "Friday, 25 December 2026");
    ASSERT_NE(christmas->actionInterface(), nullptr);
    EXPECT_TRUE(christmas->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    christmas->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0][0].toDate(), QDate(2026, 12, 25));
    // Pressing a cell moves the keyboard day as well as emitting the signal, so arrow keys
    // continue from the day just picked.
    EXPECT_EQ(view.keyboardDay(), QDate(2026, 12, 25));

    // A day before the range can be neither picked nor reached.
    for (const QString& action :
         {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()})
        cell(0, 1)->actionInterface()->doAction(action);
    EXPECT_EQ(picked.size(), 1);
    EXPECT_EQ(view.keyboardDay(), QDate(2026, 12, 25));

    // Arrows move the keyboard cell, Enter picks it; the focused state follows.
    view.show();
    view.activateWindow();
    // A widget has the keyboard focus only while its window is active, and the cell's focused
    // state is checked next, so the test stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.setFocus();
    EXPECT_TRUE(christmas->state().focused);
    // Down goes a week ahead, from 25 December to 1 January, and Left one day back to 31 December.
    // That is row 4, column 3 of December's grid, so the walk past the month's end must finish
    // with December on show.
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_FALSE(christmas->state().focused);
    QAccessibleInterface* moved = cell(4, 3);
    EXPECT_EQ(moved->text(QAccessible::Name), "Thursday, 31 December 2026");
    EXPECT_TRUE(moved->state().focused);
    QTest::keyClick(&view, Qt::Key_Return);
    // Moving with the arrows emitted nothing; the second signal comes from Return alone.
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[1][0].toDate(), QDate(2026, 12, 31));

    // "SetFocus" on a cell moves the keyboard there without picking it.
    cell(1, 0)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    // Row 1, column 0 is 7 days after 30 November, so the keyboard day becomes 7 December while
    // the number of picks stays at two.
    EXPECT_EQ(view.keyboardDay(), QDate(2026, 12, 7));
    EXPECT_EQ(picked.size(), 2);
}

} // namespace
