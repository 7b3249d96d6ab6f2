#include "ui/home/home_screen_fixture.h"

#include "home/entry_rows.h"
#include "ui/home/entry_list_model.h"
#include "ui/home/entry_list_view.h"

#include <QScrollBar>
#include <QTest>

namespace {

class HomeListPaging : public HomeScreenTest {
protected:
    static constexpr int kEntries = EntryRows::kPageSize * 3 + 5;

    // Entry i is written at minute i, so the list runs from the last one down to e0.
    void SetUp() override {
        QStringList statements;
        for (int i = 0; i < kEntries; ++i)
            statements << entryRow(QStringLiteral("e%1").arg(i), QStringLiteral("note %1").arg(i),
                                   QDateTime(QDate(2025, 3, 1), QTime(8, 0))
                                       .addSecs(60 * i)
                                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        seed(statements);
    }

    static QString idOfRow(int row) { return QStringLiteral("e%1").arg(kEntries - 1 - row); }
};

TEST_F(HomeListPaging, cardsFurtherDownAreReadAsTheKeyboardReachesThem) {
    openScreen();
    EntryListView& list = screen->listView();
    const EntryListModel& model = list.entryModel();
    ASSERT_EQ(model.rowCount(), kEntries);
    EXPECT_EQ(model.entryAt(0).id, idOfRow(0));

    list.setFocus();
    list.setCurrentIndex(model.index(0));
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(list.currentIndex().row(), kEntries - 1);
    ASSERT_TRUE(waitUntil([&] { return model.entryAt(kEntries - 1).id == idOfRow(kEntries - 1); }));
    EXPECT_EQ(model.data(model.index(kEntries - 1), Qt::DisplayRole).toString(), "note 0");
    EXPECT_EQ(model.data(model.index(kEntries - 1), Qt::ToolTipRole).toString(),
              "2025-03-01 08:00:00");

    // Page by page back up: every card reached shows its own entry.
    for (int step = 0; step < kEntries && list.currentIndex().row() > 0; ++step) {
        QTest::keyClick(&list, Qt::Key_PageUp);
        const int row = list.currentIndex().row();
        ASSERT_TRUE(waitUntil([&] { return model.entryAt(row).id == idOfRow(row); })) << row;
    }
    EXPECT_EQ(list.currentIndex().row(), 0);
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
}

} // namespace
