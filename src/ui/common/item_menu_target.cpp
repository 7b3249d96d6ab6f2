/*
 * Finds the row a context menu belongs to, by the event's position first, then by the current row
 * for a keyboard event that hits none.
 */
#include "ui/common/item_menu_target.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>

std::optional<ItemMenuTarget> itemMenuTarget(const QAbstractItemView& view,
                                             const QContextMenuEvent& event) {
    QModelIndex index = view.indexAt(event.pos());
    QPoint at = event.globalPos();
    if (!index.isValid() && event.reason() == QContextMenuEvent::Keyboard) {
        index = view.currentIndex();
        // visualRect() is relative to the viewport, so the viewport must map it.
        at = view.viewport()->mapToGlobal(view.visualRect(index).center());
    }
    if (!index.isValid())
        return std::nullopt;
    return ItemMenuTarget{index, at};
}
