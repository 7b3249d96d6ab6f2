#include "ui/common/scroll_bar_groove_cache.h"
#include "ui/theme.h"

#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The largest difference of one colour channel between two pictures of the same size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                                std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// A scroll bar whose style option the test can read, as its own painting sees it.
class Bar : public QScrollBar {
public:
    Bar()
        : QScrollBar(Qt::Vertical) {}

    QPoint sliderCentre() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this)
            .center();
    }
};

std::unique_ptr<Bar> fusionBar() {
    auto bar = std::make_unique<Bar>();
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    fusion->setParent(bar.get());
    bar->setStyle(fusion);
    bar->setRange(0, 100);
    bar->setPageStep(10);
    bar->resize(16, 300);
    return bar;
}

} // namespace

// A bar that keeps its groove as a picture looks like one drawn whole every time, after each
// change that the picture must follow: the slider moving, the palette, the enabled state, the
// slider held down. A picture kept too long shows the old state.
TEST(ScrollBarGrooveCache, looksLikeTheStyleDrawingTheWholeBarAfterEveryChange) {
    const auto plain = fusionBar();
    const auto cached = fusionBar();
    ScrollBarGrooveCache::install(cached.get());
    ASSERT_NE(cached->style(), plain->style());

    struct Step {
        const char* what;
        std::function<void(Bar&)> change;
    };
    const QPalette dark = theme::paletteFor(ThemeMode::Dark);
    const std::vector<Step> steps = {
        {"at the top", [](Bar&) {}},
        {"in the middle", [](Bar& bar) { bar.setValue(50); }},
        {"at the end", [](Bar& bar) { bar.setValue(100); }},
        {"dark palette", [&dark](Bar& bar) { bar.setPalette(dark); }},
        {"disabled", [](Bar& bar) { bar.setEnabled(false); }},
        {"slider held down",
         [](Bar& bar) {
             bar.setEnabled(true);
             bar.setValue(30);
             QTest::mousePress(&bar, Qt::LeftButton, {}, bar.sliderCentre());
         }},
        {"released", [](Bar& bar) {
             QTest::mouseRelease(&bar, Qt::LeftButton, {}, bar.sliderCentre());
         }}};

    QImage atTop;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*plain);
        step.change(*cached);
        const QImage expected = plain->grab().toImage();
        const QImage drawn = cached->grab().toImage();
        ASSERT_EQ(drawn.size(), expected.size());
        // Composing the picture first may round a channel differently by one.
        EXPECT_LE(largestDifference(drawn, expected), 1);
        if (atTop.isNull())
            atTop = drawn;
    }
    EXPECT_GT(largestDifference(atTop, cached->grab().toImage()), 16)
        << "the pictures compared show the slider and the palette";
}
