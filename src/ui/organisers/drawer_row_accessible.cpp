/*
 * Lets assistive tools see list rows that are painted and have no widgets of their own. The
 * factory gives the view a list interface, which takes its children from the view's
 * rowAccessible(). A row interface holds just the view and a row number and reads names, position
 * and state afresh when asked. Its actions emit the view's own signals, so they end where clicks
 * do.
 */
#include "ui/organisers/drawer_row_accessible.h"

#include "ui/organisers/drawer_list_view.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

namespace drawerlistaccess {
namespace {

// Stands for a row by number, not by item: after an insertion or removal the same number may mean
// another item, so an interface must not be kept across a change of rows.
class RowInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowInterface(DrawerListView* view, int row)
        : m_view(view)
        , m_row(row) {}

    DrawerListView* view() const { return m_view; }
    int row() const { return m_row; }

    // False once the view is destroyed or the number is past the end: with three rows, 2 is valid
    // and 3 is not. The methods that read the model check this before calling itemAt().
    bool isValid() const override {
        return m_view && m_row < m_view->itemModel().rowCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_view ? m_view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        const DrawerItem& item = m_view->itemModel().itemAt(m_row);
        switch (t) {
        case QAccessible::Name:
            return item.accessibleName;
        case QAccessible::Description:
            return item.subtitle.value_or(QString());
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        // visualRect() answers in viewport coordinates, so the mapping goes through the viewport;
        // mapping from the view itself would be off by its frame.
        const QRect inView = m_view->visualRect(m_view->itemModel().index(m_row));
        return QRect(m_view->viewport()->mapToGlobal(inView.topLeft()), inView.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        const QModelIndex index = m_view->itemModel().index(m_row);
        s.focused = m_view->hasFocus() && m_view->currentIndex() == index;
        // A row that shows even partly counts as visible; one scrolled fully out is both invisible
        // and offscreen, yet still valid.
        s.invisible = !m_view->viewport()->rect().intersects(m_view->visualRect(index));
        s.offscreen = s.invisible;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast is needed because the result is a void pointer: the action base lies at another
        // address than the first base, and a plain "this" would point to the wrong one.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        return {pressAction(), DrawerListView::kDeleteAction};
    }
    // "Delete" is not one of Qt's predefined actions, so it is returned as it stands; other names
    // go to Qt, which can translate "Press".
    QString localizedActionName(const QString& name) const override {
        if (name == DrawerListView::kDeleteAction)
            return name;
        return QAccessibleActionInterface::localizedActionName(name);
    }
    QString localizedActionDescription(const QString& name) const override {
        if (!isValid())
            return {};
        if (name == DrawerListView::kDeleteAction)
            return m_view->itemModel().itemAt(m_row).deleteName;
        if (name == pressAction())
            return m_view->itemModel().itemAt(m_row).accessibleName;
        return {};
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == DrawerListView::kDeleteAction)
            return {QStringLiteral("Del")};
        if (name == pressAction())
            return {QStringLiteral("Return")};
        return {};
    }
    // Unknown names do nothing. The emit stays the last step, since a handler may change the rows
    // and so end the life of this interface.
    void doAction(const QString& name) override {
        if (!isValid())
            return;
        if (name == pressAction())
            emit m_view->rowPressed(m_row);
        else if (name == DrawerListView::kDeleteAction)
            emit m_view->deletePressed(m_row);
    }

private:
    // Turns null when the view is destroyed, so a tool that still holds the row gets empty answers
    // instead of reaching a dead view.
    QPointer<DrawerListView> m_view;
    int m_row;
};

// The list itself: its children are the rows (not the scroll bars or the viewport).
class ListInterface : public QAccessibleWidget {
public:
    explicit ListInterface(DrawerListView* view)
        : QAccessibleWidget(view, QAccessible::List) {}

    DrawerListView* view() const { return static_cast<DrawerListView*>(widget()); }

    int childCount() const override { return view()->itemModel().rowCount(); }
    QAccessibleInterface* child(int index) const override {
        return view()->rowAccessible(index);
    }
    // Gives -1 for null, for a child that is not a row, for a row of another list and for a row
    // number that no longer exists.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* row = dynamic_cast<const RowInterface*>(child);
        return row && row->view() == view() && row->isValid() ? row->row() : -1;
    }
    // The point comes in screen coordinates, while indexAt() expects viewport ones. A point below
    // the last row hits no index and gives null.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }
    // The current row counts as focused only while the view has keyboard focus, which matches the
    // focused flag in the row's state().
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        if (view()->hasFocus() && current.isValid())
            return child(current.row());
        return nullptr;
    }
};

// Null tells Qt to go on to other factories. The class name is what makes the static_cast valid,
// so it must match the view's class name exactly.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("DrawerListView") && object && object->isWidgetType())
        return new ListInterface(static_cast<DrawerListView*>(object));
    return nullptr;
}

} // namespace

void installFactory() {
    // The initialiser of a local static runs on the first call only, so later calls do nothing.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Only creates the object; registering it with QAccessible is left to the caller.
QAccessibleInterface* makeRowInterface(DrawerListView* view, int row) {
    return new RowInterface(view, row);
}

} // namespace drawerlistaccess
