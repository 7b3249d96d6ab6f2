#pragma once

#include <QModelIndex>
#include <QPoint>

#include <optional>

class QAbstractItemView;
class QContextMenuEvent;

// The row a context menu of a list is for and where it opens: the row under the pointer, or for
// the menu key the current row, at its middle. Nothing when the event means no row.
struct ItemMenuTarget {
    QModelIndex index;
    QPoint globalPos;
};
std::optional<ItemMenuTarget> itemMenuTarget(const QAbstractItemView& view,
                                             const QContextMenuEvent& event);
