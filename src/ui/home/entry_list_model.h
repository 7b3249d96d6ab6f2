#pragma once

#include "home/entry_rows.h"
#include "home/home_entry.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>

// The home list's rows for the list view. The rows are shared with the home screen's state (no
// copy); a row whose entry is not read yet asks for it when it is shown, and its card is drawn
// again once rowsArrived() is called. Previews are worked out only for the rows that are drawn,
// and kept for a while.
class EntryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit EntryListModel(QObject* parent = nullptr);

    void setEntries(const QList<HomeEntry>& entries);
    void setRows(std::shared_ptr<const EntryRows> rows);
    // Called with a row whose entry is wanted but not read yet.
    void setRowRequester(std::function<void(int row)> requester);
    // The entries of rows `first` to `last` have been read.
    void rowsArrived(int first, int last);

    // The entry of `row`; an empty one (and a request for it) while it is not read yet.
    const HomeEntry& entryAt(int row) const;
    // Whether the card of `row` shows the "Sent to" chip (known without reading the entry).
    bool hasAssigneeAt(int row) const { return m_rows->hasAssignee(row); }
    // The card's preview text of `row`.
    const QString& previewAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    static constexpr int kPreviewCacheLimit = 4000;

    std::shared_ptr<const EntryRows> m_rows = std::make_shared<EntryRows>();
    std::function<void(int)> m_requestRow;
    mutable QHash<int, QString> m_previews;
};
