// The painted list of a drawer on its own: the model under Qt's model tester, and which part of a
// row a click or a key reaches.
#include "ui/organisers/drawer_list_view.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

QList<DrawerItem> items(int count, bool withSubtitle) {
    QList<DrawerItem> list;
    for (int i = 0; i < count; ++i)
        list.append({icons::Glyph::Globe, QStringLiteral("title %1").arg(i),
                     withSubtitle ? std::optional<QString>(QStringLiteral("https://%1.test").arg(i))
                                  : std::nullopt,
                     QStringLiteral("name %1").arg(i), QStringLiteral("Delete %1").arg(i), 1.0});
    return list;
}

TEST(DrawerItemModel, holdsItsRowsThroughResetsUnderTheModelTester) {
    DrawerItemModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems(items(3, true));
    model.setItems({});
    EXPECT_EQ(model.rowCount(), 0);
    model.setItems(items(1000, false));
    ASSERT_EQ(model.rowCount(), 1000);
    const QModelIndex last = model.index(999);
    EXPECT_EQ(model.data(last, Qt::DisplayRole).toString(), "title 999");
    EXPECT_EQ(model.data(last, Qt::AccessibleTextRole).toString(), "name 999");
    EXPECT_FALSE(model.data(last, Qt::EditRole).isValid());
    EXPECT_FALSE(model.flags(last).testFlag(Qt::ItemIsEditable));
    // A list has no children below its rows.
    EXPECT_EQ(model.rowCount(last), 0);
    model.setItems(items(2, true));
    EXPECT_EQ(model.data(model.index(1), Qt::AccessibleDescriptionRole).toString(),
              "https://1.test");
}

class DrawerListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(320, 400);
        view.itemModel().setItems(items(3, true));
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QObject::connect(&view, &DrawerListView::rowPressed, &view,
                         [this](int row) { log.append(QStringLiteral("press %1").arg(row)); });
        QObject::connect(&view, &DrawerListView::deletePressed, &view,
                         [this](int row) { log.append(QStringLiteral("delete %1").arg(row)); });
    }

    DrawerListView view;
    QStringList log;
};

TEST_F(DrawerListViewTest, aClickReachesThePartOfTheRowUnderThePointer) {
    const DrawerRowGeometry second = view.geometryOf(1);
    // The parts lie inside their row and do not overlap.
    EXPECT_TRUE(second.row.contains(second.icon));
    EXPECT_TRUE(second.row.contains(second.bin));
    EXPECT_FALSE(second.title.intersects(second.bin));
    EXPECT_FALSE(second.subtitle.intersects(second.bin));
    EXPECT_GT(second.subtitle.top(), second.title.top());
    EXPECT_EQ(view.geometryOf(2).row.top(), second.row.bottom() + 1);

    const struct {
        const char* name;
        QPoint press;
        QPoint release;
        QStringList expected;
    } cases[] = {
        {"title", second.title.center(), second.title.center(), {"press 1"}},
        {"second line", second.subtitle.center(), second.subtitle.center(), {"press 1"}},
        {"icon", second.icon.center(), second.icon.center(), {"press 1"}},
        {"bin", second.bin.center(), second.bin.center(), {"delete 1"}},
        {"pressed on the title, released on the bin", second.title.center(), second.bin.center(),
         {}},
        {"pressed on the bin, released on the title", second.bin.center(), second.title.center(),
         {}},
        {"pressed on one row, released on another", second.title.center(),
         view.geometryOf(0).title.center(), {}},
        {"below the last row", QPoint(10, view.geometryOf(2).row.bottom() + 20),
         QPoint(10, view.geometryOf(2).row.bottom() + 20), {}},
    };
    for (const auto& c : cases) {
        log.clear();
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, c.press);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, c.release);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(DrawerListViewTest, keysActOnTheCurrentRowAndNothingWithoutOne) {
    const struct {
        Qt::Key key;
        const char* expected;
    } cases[] = {{Qt::Key_Return, "press 2"},
                 {Qt::Key_Enter, "press 2"},
                 {Qt::Key_Space, "press 2"},
                 {Qt::Key_Delete, "delete 2"}};
    for (const auto& c : cases) {
        view.setCurrentIndex(QModelIndex());
        log.clear();
        QTest::keyClick(&view, c.key);
        EXPECT_TRUE(log.isEmpty()) << c.expected;
        view.setCurrentIndex(view.model()->index(2, 0));
        QTest::keyClick(&view, c.key);
        EXPECT_EQ(log, QStringList{c.expected});
    }
}

TEST_F(DrawerListViewTest, accessibleRowsFollowTheModelAndActOnTheirOwnRow) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 3);
    QAccessibleInterface* third = list->child(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(list->child(2), third); // the same interface each time it is asked for
    EXPECT_EQ(third->text(QAccessible::Name), "name 2");
    EXPECT_EQ(third->rect().size(), view.visualRect(view.model()->index(2, 0)).size());
    third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    third->actionInterface()->doAction(DrawerListView::kDeleteAction);
    third->actionInterface()->doAction(QStringLiteral("No such action"));
    EXPECT_EQ(log, (QStringList{"press 2", "delete 2"}));
    EXPECT_EQ(list->child(3), nullptr);

    // New rows bring new interfaces; a row beyond the new end has none.
    view.itemModel().setItems(items(1, true));
    EXPECT_EQ(list->childCount(), 1);
    EXPECT_EQ(list->child(2), nullptr);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), "name 0");
}

} // namespace
