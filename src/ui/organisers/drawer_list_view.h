#pragma once

#include "ui/organisers/drawer_item_model.h"

#include <QAccessible>
#include <QListView>

class QMenu;

// Where the parts of one painted drawer row lie, in viewport coordinates.
struct DrawerRowGeometry {
    QRect row;
    QRect icon;
    QRect title;
    QRect subtitle; // empty without a second line
    QRect bin;      // the delete button
};

// The rows of a drawer, painted by a delegate as they come into view: an icon, a title, an
// optional second line and a bin at the end, so the list costs no widget per row. A click on a
// row (or Enter on the current row) presses it; a click on the bin (or the Delete key) asks to
// delete it; right click or the menu key offer both. Each row is one accessible list item named
// as its item says, with the actions "Press" and "Delete".
class DrawerListView : public QListView {
    Q_OBJECT
public:
    static inline const QString kDeleteAction = QStringLiteral("Delete");

    explicit DrawerListView(QWidget* parent = nullptr);
    ~DrawerListView() override;

    DrawerItemModel& itemModel() const { return *m_model; }
    DrawerRowGeometry geometryOf(int row) const;
    DrawerRowGeometry layout(const QRect& rowRect, const DrawerItem& item) const;
    int rowHeight(const DrawerItem& item) const;
    // The row's actions as a menu; the caller owns it.
    QMenu* makeRowMenu(int row);

    // The accessible interface of `row`, made once per row until the rows change.
    QAccessibleInterface* rowAccessible(int row) const;

signals:
    void rowPressed(int row);
    void deletePressed(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void forgetRowAccessibles() const;

    DrawerItemModel* m_model;
    QPersistentModelIndex m_pressedIndex;
    bool m_pressedBin = false;
    mutable QList<QAccessible::Id> m_rowAccessibles; // 0 where none was made yet
};
