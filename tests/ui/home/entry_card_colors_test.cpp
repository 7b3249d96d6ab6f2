// The card's outline and chip are opaque colours chosen to look like the border and the primary
// colour laid half and barely transparent over the list (an opaque colour keeps Qt's painter from
// handing the shape to its thread pool). That holds only while the list's background is the card's.
#include "ui/home/entry_list_view.h"
#include "ui/home/home_colors.h"
#include "ui/theme.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// `colour` painted over a surface of `ground`, as a picture shows it.
QColor paintedOver(const QColor& colour, const QColor& ground) {
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    painter.fillRect(image.rect(), colour);
    painter.end();
    return image.pixelColor(0, 0);
}

int largestDifference(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

} // namespace

TEST(EntryCardColors, theOpaqueOutlineAndChipLookLikeTheTranslucentOnesOverTheList) {
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        SCOPED_TRACE(mode == ThemeMode::Light ? "light" : "dark");
        EntryListView list([] { return QDateTime::currentDateTime(); });
        list.setPalette(theme::paletteFor(mode));
        const QPalette& palette = list.viewport()->palette();
        const QColor listGround = palette.color(list.viewport()->backgroundRole());
        const HomeColors colors = HomeColors::from(palette);
        ASSERT_TRUE(list.viewport()->autoFillBackground());
        ASSERT_EQ(listGround, colors.cardBackground);

        QColor halfBorder = colors.cardBorder;
        halfBorder.setAlphaF(0.5f);
        QColor chipTint = colors.primary;
        chipTint.setAlphaF(0.12f);
        EXPECT_EQ(colors.cardOutline.alpha(), 255);
        EXPECT_EQ(colors.chipFill.alpha(), 255);
        EXPECT_LE(largestDifference(colors.cardOutline, paintedOver(halfBorder, listGround)), 1);
        EXPECT_LE(largestDifference(colors.chipFill, paintedOver(chipTint, colors.cardBackground)),
                  1);
        EXPECT_GT(largestDifference(colors.cardOutline, listGround), 8) << "the outline shows";
    }
}
