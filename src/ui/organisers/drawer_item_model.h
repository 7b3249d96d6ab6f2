#pragma once

#include "ui/icons.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <optional>

// What one row of a drawer's list shows. Texts are plain text.
struct DrawerItem {
    icons::Glyph glyph;
    QString title;
    std::optional<QString> subtitle; // a second line, cut with an ellipsis
    QString accessibleName;          // what a screen reader reads for the row
    QString deleteName;              // what it reads for the row's delete action
    double deleteOpacity = 1.0;      // of the bin at the row's end
};

// The rows of a drawer's list, for the list view that paints them.
class DrawerItemModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit DrawerItemModel(QObject* parent = nullptr);

    // Shows these rows in place of the ones before (one reset).
    void setItems(QList<DrawerItem> items);
    const QList<DrawerItem>& items() const { return m_items; }
    const DrawerItem& itemAt(int row) const { return m_items.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<DrawerItem> m_items;
};
