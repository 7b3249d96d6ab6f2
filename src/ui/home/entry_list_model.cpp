#include "ui/home/entry_list_model.h"

#include "home/entry_card_rules.h"

EntryListModel::EntryListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void EntryListModel::setEntries(const QList<HomeEntry>& entries) {
    beginResetModel();
    m_entries = entries;
    m_previews.clear();
    endResetModel();
}

const QString& EntryListModel::previewAt(int row) const {
    auto found = m_previews.constFind(row);
    if (found != m_previews.constEnd())
        return *found;
    // Scrolling far keeps adding rows; start again rather than grow without end.
    if (m_previews.size() >= kPreviewCacheLimit)
        m_previews.clear();
    return *m_previews.insert(row, cardrules::_extractPlainText(m_entries.at(row).content));
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return previewAt(index.row());
    if (role == Qt::ToolTipRole)
        return m_entries.at(index.row()).date;
    return {};
}
