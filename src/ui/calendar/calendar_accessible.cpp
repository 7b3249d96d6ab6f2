/*
 * Presents the month grid to assistive technology as a table, since its cells are painted and are
 * not widgets. calendarFactory() gives Qt a CalendarAccessible, which creates a DayCellAccessible
 * for a grid place when first asked and keeps its id. A cell stores its place, not a date, and
 * asks the view at each query, so a month change needs no refresh here. Control runs back to the
 * view in doAction(), while the view calls announceKeyboardDay() when its keyboard day moves.
 */
#include "ui/calendar/calendar_accessible.h"

#include "ui/calendar/calendar_view.h"
#include "ui/common/painted_item_accessible.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QLocale>
#include <QPointer>

#include <array>

namespace {

constexpr int kCellCount = CalendarView::kRows * CalendarView::kColumns;

QLocale calendarLocale() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// One cell of the grid, by its place: it reads whatever day the month on show puts there.
class DayCellAccessible : public PaintedItemAccessible,
                          public QAccessibleTableCellInterface,
                          public QAccessibleActionInterface {
public:
    DayCellAccessible(CalendarView& view, int place)
        : PaintedItemAccessible(view)
        , m_view(&view)
        , m_place(place) {}

    // The date can differ between two calls if the month turns in between, so methods that use it
    // repeatedly take one copy first.
    QDate day() const { return m_view ? m_view->visibleDays().value(m_place) : QDate(); }

    QAccessible::Role role() const override { return QAccessible::Cell; }

    QString text(QAccessible::Text kind) const override {
        if (!m_view)
            return {};
        const QDate shown = day();
        const QStringList marks = m_view->marksOf(shown);
        switch (kind) {
        case QAccessible::Name: {
            QStringList parts{
                calendarLocale().toString(shown, QStringLiteral("dddd, d MMMM yyyy"))};
            parts << marks;
            return parts.join(QStringLiteral(", "));
        }
        case QAccessible::Description:
            return marks.join(QStringLiteral(", "));
        default:
            return {};
        }
    }

    // cellRect() works in the view's coordinates, while accessibility expects screen coordinates.
    // Rounding outward keeps the whole fractional cell covered.
    QRect rect() const override {
        if (!m_view)
            return {};
        const QRect cell = m_view->cellRect(day()).toAlignedRect();
        return QRect(m_view->mapToGlobal(cell.topLeft()), cell.size());
    }

    // Days outside the range stay in the table, so that its shape is constant, but are reported as
    // disabled and not focusable. A cell whose view is gone reports itself invalid.
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!m_view) {
            state.invalid = true;
            return state;
        }
        const QDate shown = day();
        const bool inRange = shown >= m_view->firstDay() && shown <= m_view->lastDay();
        state.disabled = !inRange;
        state.focusable = inRange;
        state.selectable = inRange;
        state.selected = isSelected();
        state.focused = m_view->hasFocus() && m_view->keyboardDay() == shown;
        state.offscreen = !m_view->isVisible();
        return state;
    }

    // The casts matter: each interface is a separate base with its own address, and the caller
    // converts the returned void pointer straight to that base.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override {
        // Relies on the exact word that CalendarView::marksOf() appends, so the two must change
        // together. Days outside the range have no marks and so are not selected.
        return m_view && m_view->marksOf(day()).contains(QStringLiteral("selected"));
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Place 17 is column 17 % 7 = 3 and row 17 / 7 = 2, the Thursday of the third week shown.
    int columnIndex() const override { return m_place % CalendarView::kColumns; }
    int rowIndex() const override { return m_place / CalendarView::kColumns; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface: pressing a cell picks its day, as Enter does.
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == pressAction())
            return {QStringLiteral("Return")};
        return {};
    }
    void doAction(const QString& name) override {
        if (!m_view || !m_view->isEnabled())
            return;
        // Taken once before acting: setKeyboardDay() may turn the month, after which day() would
        // give another date for this same place.
        const QDate shown = day();
        // A day outside the range is shown but cannot be reached.
        if (shown < m_view->firstDay() || shown > m_view->lastDay())
            return;
        if (name == pressAction()) {
            m_view->setKeyboardDay(shown);
            m_view->selectDay(shown);
        } else if (name == setFocusAction()) {
            // Focus comes first, because announceKeyboardDay() sends nothing while the view lacks
            // it.
            m_view->setFocus(Qt::OtherFocusReason);
            m_view->setKeyboardDay(shown);
        }
    }

private:
    // Becomes null when the view is destroyed; an assistive tool may still query the cell then,
    // hence the null checks.
    QPointer<CalendarView> m_view;
    int m_place;
};

// The calendar as a table: its own widgets (the month arrows and title) first, then the cells.
class CalendarAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit CalendarAccessible(CalendarView* view)
        : QAccessibleWidget(view, QAccessible::Table) {}

    // The cells were registered by cell(), so they are removed here with their table. An id of 0
    // marks a place that was never asked for.
    ~CalendarAccessible() override {
        for (QAccessible::Id id : m_cells)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The child number of the cell at `place` (0 to 41, row by row).
    int childIndexOfPlace(int place) const { return QAccessibleWidget::childCount() + place; }

    int childCount() const override { return QAccessibleWidget::childCount() + kCellCount; }

    // Indexes below the base class's child count are real widgets. With three of them, index 5 is
    // the cell at place 2.
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        return cell(index - widgets);
    }

    // The inverse of child(). The base class does not know the painted cells, so their index is
    // rebuilt from row and column; a cell of another calendar gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* dayCell = dynamic_cast<const DayCellAccessible*>(child);
        if (!dayCell)
            return QAccessibleWidget::indexOfChild(child);
        if (dayCell->table() != this)
            return -1;
        return childIndexOfPlace(dayCell->rowIndex() * CalendarView::kColumns +
                                 dayCell->columnIndex());
    }

    // dayAt() returns an invalid date outside the grid, and the base class then looks among the
    // header's widgets.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QDate day = calendar().dayAt(calendar().mapFromGlobal(QPoint(x, y)));
        if (day.isValid())
            return cell(placeOf(day));
        return QAccessibleWidget::childAt(x, y);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override {
        return QAccessible::queryAccessibleInterface(&calendar().monthTitle());
    }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= CalendarView::kRows || column < 0 || column >= CalendarView::kColumns)
            return nullptr;
        return cell(row * CalendarView::kColumns + column);
    }
    int columnCount() const override { return CalendarView::kColumns; }
    int rowCount() const override { return CalendarView::kRows; }
    QString columnDescription(int column) const override {
        // Qt numbers weekdays from Monday = 1, and column 0 is Monday, so adding 1 is enough.
        return calendarLocale().dayName(column + 1, QLocale::LongFormat);
    }
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    // Walks the whole grid and thereby creates the cells not asked for before.
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> selected;
        for (int place = 0; place < kCellCount; ++place) {
            QAccessibleInterface* candidate = cell(place);
            if (static_cast<DayCellAccessible*>(candidate)->isSelected())
                selected << candidate;
        }
        return selected;
    }
    // Selection belongs to single days, so the row and column queries below have fixed answers and
    // the requests to change a selection are refused.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // Gives -1 for a day that is not on the grid now; callers have to check before turning it into
    // a child index.
    int placeOf(const QDate& day) const {
        return static_cast<int>(calendar().visibleDays().indexOf(day));
    }

private:
    CalendarView& calendar() const { return *static_cast<CalendarView*>(widget()); }

    // Creates the cell on first use and returns the registered one afterwards, so a place keeps
    // the same interface for the table's lifetime. m_cells is mutable because the const query
    // methods end up here.
    QAccessibleInterface* cell(int place) const {
        if (place < 0 || place >= kCellCount)
            return nullptr;
        QAccessible::Id& id = m_cells[static_cast<std::size_t>(place)];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(new DayCellAccessible(calendar(), place));
        return QAccessible::accessibleInterface(id);
    }

    mutable std::array<QAccessible::Id, kCellCount> m_cells{};
};

// Qt offers the class names of an object from the most derived upwards, so subclasses of
// CalendarView are matched too. Returning null lets Qt try its other factories.
QAccessibleInterface* calendarFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("CalendarView") && object && object->isWidgetType())
        return new CalendarAccessible(static_cast<CalendarView*>(object));
    return nullptr;
}

} // namespace

void installCalendarAccessible() {
    // The initialiser of a function's static runs on the first call only, so later calendars do
    // not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(calendarFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

void announceKeyboardDay(CalendarView& view) {
    if (!QAccessible::isActive() || !view.hasFocus())
        return;
    auto* calendar =
        dynamic_cast<CalendarAccessible*>(QAccessible::queryAccessibleInterface(&view));
    // The view's interface may come from a different factory, and then there are no cell indexes
    // to report.
    if (!calendar)
        return;
    const int place = calendar->placeOf(view.keyboardDay());
    if (place < 0)
        return;
    QAccessibleEvent event(&view, QAccessible::Focus);
    // Cells are not QObjects, so the event names the view and points at the cell by child index:
    // with three header widgets, place 17 is child 20.
    event.setChild(calendar->childIndexOfPlace(place));
    QAccessible::updateAccessibility(&event);
}
