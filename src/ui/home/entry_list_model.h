#pragma once

#include "home/home_entry.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

// The home list's entries for the list view. The list is shared with the home screen's state (no
// copy); previews are worked out only for the rows that are drawn, and kept for a while.
class EntryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit EntryListModel(QObject* parent = nullptr);

    void setEntries(const QList<HomeEntry>& entries);
    const HomeEntry& entryAt(int row) const { return m_entries.at(row); }
    // The card's preview text of `row`.
    const QString& previewAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    static constexpr int kPreviewCacheLimit = 4000;

    QList<HomeEntry> m_entries;
    mutable QHash<int, QString> m_previews;
};
