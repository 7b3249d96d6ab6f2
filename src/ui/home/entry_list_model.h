#pragma once

#include "home/entry_rows.h"
#include "home/home_entry.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>

// The home list's rows for the list view. The rows are shared with the home screen's state (no
// copy). A row that is shown asks for the pages around it, the one it is on and the two after,
// so that scrolling finds the next cards read before they come into view; a card whose entry is
// still on its way is not drawn until rowsArrived() says it is there. Previews are worked out
// only for the rows that are drawn, and kept for a while.
class EntryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit EntryListModel(QObject* parent = nullptr);

    void setEntries(const QList<HomeEntry>& entries);
    void setRows(std::shared_ptr<const EntryRows> rows);
    // Called with the rows whose entries are wanted soon (some may be read already).
    void setRowRequester(std::function<void(int first, int last)> requester);
    // The entries of rows `first` to `last` have been read.
    void rowsArrived(int first, int last);
    // The shared rows grow at their end or lose a row, between these calls.
    void rowsAppending(int first, int last);
    void rowsAppended();
    void rowRemoving(int row);
    void rowRemoved();

    // The entry of `row` (and a request for the rows around it); an empty one while it is not
    // read yet.
    const HomeEntry& entryAt(int row) const;
    bool isLoadedAt(int row) const { return m_rows->isLoaded(row); }
    // Whether the card of `row` shows the "Sent to" chip (known without reading the entry).
    bool hasAssigneeAt(int row) const { return m_rows->hasAssignee(row); }
    // The card's preview text of `row`.
    const QString& previewAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    static constexpr int kPreviewCacheLimit = 4000;

    std::shared_ptr<const EntryRows> m_rows = std::make_shared<EntryRows>();
    std::function<void(int, int)> m_requestRows;
    mutable QHash<int, QString> m_previews;
};
