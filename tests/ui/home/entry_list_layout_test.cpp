// The entry list lays out its rows once; entries arriving for rows already laid out only repaint
// them. A long list laid out again for every page read made scrolling stall.
#include "ui/home/entry_list_model.h"
#include "ui/home/entry_list_view.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStyledItemDelegate>

#include <gtest/gtest.h>


namespace {

// Hands every call to the list's own card delegate and counts the heights asked for.
class CountingDelegate : public QStyledItemDelegate {
public:
    explicit CountingDelegate(QAbstractItemDelegate* cards)
        : m_cards(cards) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++sizeHints;
        return m_cards->sizeHint(option, index);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        m_cards->paint(painter, option, index);
    }

    mutable int sizeHints = 0;

private:
    QPointer<QAbstractItemDelegate> m_cards;
};

QList<HomeEntry> manyEntries(int count) {
    QList<HomeEntry> entries;
    for (int i = 0; i < count; ++i) {
        HomeEntry entry;
        entry.id = QString::number(1000 + i);
        entry.content = QStringLiteral("note %1").arg(i);
        entry.date = QStringLiteral("2025-03-01 09:00:00");
        entries.append(entry);
    }
    return entries;
}

TEST(EntryListLayout, entriesArrivingRepaintTheirRowsWithoutLayingOutTheWholeListAgain) {
    constexpr int kRows = 3000;
    EntryListView list([] { return QDateTime(QDate(2025, 3, 2), QTime(12, 0)); });
    list.resize(480, 800);
    auto* counting = new CountingDelegate(list.itemDelegate());
    counting->setParent(&list);
    list.setItemDelegate(counting);
    list.entryModel().setEntries(manyEntries(kRows));
    list.show();
    QCoreApplication::processEvents();
    list.viewport()->grab();
    // Laying the list out asks the height of every row once.
    ASSERT_GE(counting->sizeHints, kRows);

    counting->sizeHints = 0;
    list.entryModel().rowsArrived(0, 2 * 64 - 1);
    QCoreApplication::processEvents();
    list.viewport()->grab();
    (void)list.visualRect(list.entryModel().index(kRows - 1));
    // Painting asks the heights of the rows it paints; a new layout would ask all of them.
    EXPECT_LT(counting->sizeHints, kRows / 10);
}

} // namespace
