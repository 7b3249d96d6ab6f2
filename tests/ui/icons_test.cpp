#include "ui/icons.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

struct Coverage {
    int painted = 0;        // pixels the drawing touches at all
    int offColour = 0;      // painted pixels of another colour than asked
};

Coverage coverageOf(const QImage& image, const QColor& colour) {
    Coverage coverage;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            ++coverage.painted;
            if (pixel.alpha() == 255 && pixel.rgb() != colour.rgb())
                ++coverage.offColour;
        }
    return coverage;
}

// Each glyph's drawing is bundled and readable, and comes out wholly in the colour asked for:
// a missing or broken file would give an empty image.
TEST(Icons, everyGlyphIsDrawnInTheColourAskedFor) {
    const QList<icons::Glyph> glyphs = icons::everyGlyph();
    ASSERT_FALSE(glyphs.isEmpty());
    for (const QColor colour : {QColor(200, 30, 40), QColor(240, 240, 240)}) {
        for (const icons::Glyph glyph : glyphs) {
            SCOPED_TRACE(static_cast<int>(glyph));
            const QImage image = icons::image(glyph, colour, 48);
            EXPECT_EQ(image.size(), QSize(48, 48));
            const Coverage coverage = coverageOf(image, colour);
            EXPECT_GT(coverage.painted, 48);
            EXPECT_LT(coverage.painted, 48 * 48 / 2) << "a line icon, not a filled square";
            EXPECT_EQ(coverage.offColour, 0);
        }
    }
}

TEST(Icons, drawingIntoABoxCentresTheSquareAndTheDisabledLookIsFaded) {
    QImage canvas(QSize(60, 30), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    icons::draw(painter, icons::Glyph::MoreDots, QRectF(0, 0, 60, 30), Qt::blue);
    painter.end();
    // The dots stand in a column down the middle of the 30-pixel square centred in the box.
    EXPECT_EQ(canvas.pixelColor(30, 15).rgba(), QColor(Qt::blue).rgba());
    EXPECT_EQ(canvas.pixelColor(10, 15).alpha(), 0);
    EXPECT_EQ(canvas.pixelColor(50, 15).alpha(), 0);

    const QIcon icon = icons::icon(icons::Glyph::MoreDots, Qt::blue);
    const QImage normal = icon.pixmap(24, 24).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
    EXPECT_EQ(normal.pixelColor(12, 12).alpha(), 255);
    EXPECT_GT(disabled.pixelColor(12, 12).alpha(), 0);
    EXPECT_LT(disabled.pixelColor(12, 12).alpha(), 128);
}

} // namespace
