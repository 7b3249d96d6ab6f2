/*
 * Serves shared entry rows to the list view, fetching entries on demand and caching preview texts
 * by row number. entryAt() asks the requester for the surrounding rows, and rowsArrived() later
 * makes the view repaint them. Because the cache is keyed by row, whatever renumbers or replaces
 * rows must also drop the affected previews.
 */
#include "ui/home/entry_list_model.h"

#include "home/entry_card_rules.h"

EntryListModel::EntryListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void EntryListModel::setEntries(const QList<HomeEntry>& entries) {
    setRows(std::make_shared<const EntryRows>(entries));
}

// `rows` must not be null, as rowCount() and the accessors use it unchecked.
void EntryListModel::setRows(std::shared_ptr<const EntryRows> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    m_previews.clear();
    endResetModel();
}

void EntryListModel::setRowRequester(std::function<void(int first, int last)> requester) {
    m_requestRows = std::move(requester);
}

// Call this before the shared rows grow and rowsAppended() after. Cached previews stay valid,
// since existing rows keep their numbers.
void EntryListModel::rowsAppending(int first, int last) {
    beginInsertRows({}, first, last);
}

void EntryListModel::rowsAppended() {
    endInsertRows();
}

void EntryListModel::rowRemoving(int row) {
    beginRemoveRows({}, row, row);
}

void EntryListModel::rowRemoved() {
    // The previews of the rows after it moved up by one.
    m_previews.clear();
    endRemoveRows();
}

void EntryListModel::rowsArrived(int first, int last) {
    // The list may be shorter than the range read: with 250 rows, 200 to 299 becomes 200 to 249.
    last = std::min(last, rowCount() - 1);
    if (first > last)
        return;
    for (int row = first; row <= last; ++row)
        m_previews.remove(row);
    emit dataChanged(index(first), index(last));
}

const HomeEntry& EntryListModel::entryAt(int row) const {
    // The range is not clamped: row 0 asks from -kPageSize, so the requester must cope with rows
    // beyond either end.
    if (m_requestRows && row >= 0 && row < rowCount())
        m_requestRows(row - EntryRows::kPageSize, row + 2 * EntryRows::kPageSize);
    return m_rows->at(row);
}

// Use the returned reference before the next call, which may insert into or clear the cache. The
// empty text of an unread row is not cached, so the real preview is worked out once the entry is
// there.
const QString& EntryListModel::previewAt(int row) const {
    auto found = m_previews.constFind(row);
    if (found != m_previews.constEnd())
        return *found;
    if (!m_rows->isLoaded(row)) {
        static const QString notRead;
        entryAt(row); // asks for it
        return notRead;
    }
    // Scrolling far keeps adding rows; start again rather than grow without end.
    if (m_previews.size() >= kPreviewCacheLimit)
        m_previews.clear();
    return *m_previews.insert(row, cardrules::_extractPlainText(m_rows->at(row).content));
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows->size();
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return previewAt(index.row());
    if (role == Qt::ToolTipRole)
        return entryAt(index.row()).date;
    return {};
}
