#include "ui/home/home_screen_fixture.h"

#include "home/entry_rows.h"
#include "support/database_hold.h"
#include "ui/home/entry_list_model.h"
#include "ui/home/entry_list_view.h"

#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <memory>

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

// Every pixel of `image` is the same: nothing was drawn there.
bool isPlain(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return !image.isNull();
}

TEST_F(HomeListPaging, thePagesAheadOfTheShownCardsAreReadBeforeTheyComeIntoView) {
    openScreen();
    EntryListView& list = screen->listView();
    const EntryListModel& model = list.entryModel();
    list.viewport()->grab(); // the first cards drawn
    // The page of the first cards and the two after it; not the fourth.
    ASSERT_TRUE(waitUntil([&] { return model.isLoadedAt(3 * EntryRows::kPageSize - 1); }));
    settle();
    EXPECT_TRUE(model.isLoadedAt(EntryRows::kPageSize));
    EXPECT_FALSE(model.isLoadedAt(3 * EntryRows::kPageSize));
}

TEST_F(HomeListPaging, aCardWhoseEntryIsNotReadYetIsNotDrawnUntilItArrives) {
    openScreen();
    EntryListView& list = screen->listView();
    const EntryListModel& model = list.entryModel();
    const int last = kEntries - 1;
    // No page can arrive while the card is looked at: the database thread is held, and what it
    // had already answered is delivered first.
    auto hold = std::make_unique<DatabaseHold>(database.database());
    QCoreApplication::processEvents();
    ASSERT_FALSE(model.isLoadedAt(last));
    // A jump to the end, further than anything read ahead.
    list.scrollTo(model.index(last));
    // The part of its card that is in view.
    const QRect card = list.visualRect(model.index(last)).intersected(list.viewport()->rect());
    ASSERT_GT(card.height(), 20);
    EXPECT_TRUE(isPlain(list.viewport()->grab().toImage().copy(card)));

    hold.reset();
    ASSERT_TRUE(waitUntil([&] { return model.isLoadedAt(last); }));
    EXPECT_FALSE(isPlain(list.viewport()->grab().toImage().copy(card)));
    EXPECT_EQ(model.entryAt(last).id, idOfRow(last));
}

} // namespace
