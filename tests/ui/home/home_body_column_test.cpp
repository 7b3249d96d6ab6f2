// The home body as one scrolling column: the calendar and its divider scroll away with the list,
// and a short window never squeezes the list.
#include "ui/home/home_screen_fixture.h"

#include "ui/home/entry_list_model.h"
#include "ui/home/entry_list_view.h"
#include "ui/home/home_body_column.h"
#include "ui/home/home_calendar.h"

#include <QFrame>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

class HomeBodyColumnTest : public HomeScreenTest {
protected:
    // Forty entries on forty days: far taller than any window.
    void seedLongList() {
        QStringList rows;
        for (int i = 0; i < 40; ++i)
            rows << entryRow(QString::number(500 + i), QStringLiteral("note %1").arg(i),
                             QDate(2025, 2, 1).addDays(i).toString("yyyy-MM-dd") + " 09:00:00");
        seed(rows);
    }

    // Turns the mouse wheel over `target` by `notches` (down when positive).
    static void wheel(QWidget* target, int notches) {
        for (int i = 0; i < std::abs(notches); ++i) {
            const QPoint at = target->rect().center();
            QWheelEvent event(at, target->mapToGlobal(at), QPoint(),
                              QPoint(0, notches > 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &event);
        }
    }

    HomeBodyColumn& bodyColumn() const { return screen->bodyColumn(); }
    QWidget& list() const { return screen->listView(); }
    int listScroll() const { return screen->listView().verticalScrollBar()->value(); }
    // Where `widget` sits in the column.
    QRect inColumn(const QWidget& widget) const {
        return QRect(widget.mapTo(&bodyColumn(), QPoint(0, 0)), widget.size());
    }
};

TEST_F(HomeBodyColumnTest, theCalendarAndItsDividerScrollAwayBeforeTheListAndComeBackAfterIt) {
    seedLongList();
    openScreen();
    HomeBodyColumn& body = bodyColumn();
    const int header = body.headerHeight();
    const QRect calendar = inColumn(screen->calendar());
    const QRect divider = inColumn(body.calendarDivider());
    ASSERT_GT(header, screen->calendar().height());
    EXPECT_EQ(calendar.top(), 0);
    EXPECT_TRUE(body.calendarDivider().isVisibleTo(screen));
    EXPECT_LE(divider.height(), 3);
    EXPECT_EQ(divider.top(), calendar.bottom() + 1);
    EXPECT_EQ(inColumn(list()).top(), header);
    EXPECT_EQ(body.maximumCollapse(), header);

    // Down: the header goes first, the list does not move meanwhile.
    wheel(screen->listView().viewport(), 2);
    const int collapsed = body.collapse();
    EXPECT_GT(collapsed, 0);
    EXPECT_LT(collapsed, header);
    EXPECT_EQ(inColumn(screen->calendar()).top(), -collapsed);
    EXPECT_EQ(inColumn(list()).top(), header - collapsed);
    EXPECT_EQ(listScroll(), 0);
    // The list is never shorter than what it shows: it fills the column down to the bottom.
    EXPECT_EQ(inColumn(list()).bottom(), body.height() - 1);

    wheel(screen->listView().viewport(), 12);
    EXPECT_EQ(body.collapse(), header);
    EXPECT_EQ(inColumn(list()).top(), 0);
    EXPECT_EQ(list().height(), body.height());
    const int scrolled = listScroll();
    EXPECT_GT(scrolled, 0);

    // Up: the list returns to its top first, then the header comes back.
    wheel(screen->listView().viewport(), -1);
    EXPECT_EQ(body.collapse(), header);
    EXPECT_LT(listScroll(), scrolled);
    wheel(screen->listView().viewport(), -30);
    EXPECT_EQ(listScroll(), 0);
    EXPECT_EQ(body.collapse(), 0);
    EXPECT_EQ(inColumn(screen->calendar()).top(), 0);

    // A wheel over the calendar scrolls the column too.
    wheel(&screen->calendar(), 1);
    EXPECT_GT(body.collapse(), 0);
}

TEST_F(HomeBodyColumnTest, theListScrollingByItselfMovesTheHeaderOutOfTheWayAndBackAtTheTop) {
    seedLongList();
    openScreen();
    EntryListView& view = screen->listView();
    view.scrollTo(view.model()->index(30, 0));
    EXPECT_GT(listScroll(), 0);
    EXPECT_EQ(bodyColumn().collapse(), bodyColumn().headerHeight());
    EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(view.model()->index(30, 0))));
    EXPECT_GE(inColumn(list()).top(), 0);

    view.scrollToTop();
    EXPECT_EQ(bodyColumn().collapse(), 0);
    EXPECT_EQ(inColumn(screen->calendar()).top(), 0);
}

TEST_F(HomeBodyColumnTest, aShortWindowKeepsTheListUsableAndScrollsTheCalendarAway) {
    seedLongList();
    window.resize(900, 380);
    openScreen();
    HomeBodyColumn& body = bodyColumn();
    const int header = body.headerHeight();
    ASSERT_LT(body.height(), header) << "the calendar alone is taller than the column";
    EXPECT_GE(list().height(), HomeBodyColumn::kMinimumBodyHeight);

    // Scrolled by exactly the header: the list fills the column and starts with its first card.
    body.scrollColumnBy(header);
    EXPECT_EQ(body.collapse(), header);
    EXPECT_EQ(listScroll(), 0);
    const QRect shown = inColumn(list());
    EXPECT_EQ(shown.top(), 0);
    EXPECT_EQ(shown.height(), body.height());
    EntryListView& view = screen->listView();
    EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(view.model()->index(0, 0))));
}

TEST_F(HomeBodyColumnTest, aShortListCannotScrollTheCalendarAwayAndASearchHasNoHeader) {
    seed({entryRow("1", "only note", "2025-03-10 09:00:00")});
    openScreen();
    HomeBodyColumn& body = bodyColumn();
    EXPECT_EQ(body.maximumCollapse(), 0);
    wheel(screen->listView().viewport(), 5);
    EXPECT_EQ(body.collapse(), 0);
    EXPECT_EQ(inColumn(screen->calendar()).top(), 0);

    screen->controller().list().startSearch();
    ASSERT_TRUE(waitUntil([this] { return !screen->calendar().isVisibleTo(screen); }));
    EXPECT_FALSE(body.calendarDivider().isVisibleTo(screen));
    EXPECT_EQ(body.headerHeight(), 0);
    EXPECT_EQ(inColumn(*screen->bodyShown()).top(), 0);
}

} // namespace
