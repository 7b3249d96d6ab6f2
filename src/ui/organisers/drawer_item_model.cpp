/*
 * Holds a drawer's rows as a flat, read-only list that is replaced as a whole. Texts are served
 * through roles, while the glyph and delete details are read through itemAt().
 */
#include "ui/organisers/drawer_item_model.h"

DrawerItemModel::DrawerItemModel(QObject* parent)
    : QAbstractListModel(parent) {}

void DrawerItemModel::setItems(QList<DrawerItem> items) {
    // The reset brackets the swap, so views drop their indexes before the old rows go.
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

int DrawerItemModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant DrawerItemModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DrawerItem& item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.title;
    case Qt::AccessibleTextRole:
        return item.accessibleName;
    case Qt::AccessibleDescriptionRole:
        return item.subtitle.value_or(QString());
    default:
        return {};
    }
}

Qt::ItemFlags DrawerItemModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows can take focus and clicks but are not selectable.
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
