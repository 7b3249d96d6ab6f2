#pragma once

#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionSlider>

class QScrollBar;

// Draws a scroll bar with the application's style, keeping the groove and the arrow buttons as
// pictures between paints: only the slider moves while a list scrolls, so the rest is drawn again
// only when the bar's size, state or palette changes. The layers keep the style's order: the
// groove, the slider, then the buttons, whose edges lie over a slider at either end.
//
// The style fills the groove with a gradient and edges it with translucent lines. Qt's raster
// painter hands such fills of many lines to its thread pool and waits for them, which on a busy
// two-core machine costs the painting thread more than the drawing itself. The pictures are
// copied on the painting thread.
class ScrollBarGrooveCache : public QProxyStyle {
public:
    // Gives `bar` this style over its own one (a fresh instance of the same style), owned by the
    // bar.
    static void install(QScrollBar* bar);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;

private:
    explicit ScrollBarGrooveCache(QStyle* base);

    struct Key {
        QSize size;
        qreal pixelRatio = 0; // 0 until the first pictures are drawn
        State state;
        SubControls subControls; // of the bar, slider included
        SubControls activeSubControls;
        Qt::Orientation orientation = Qt::Vertical;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qint64 palette = 0;
        bool operator==(const Key&) const = default;
    };

    // Draws the parts `parts` of `bar` into a picture of its size.
    QPixmap picture(const QStyleOptionSlider& bar, SubControls parts, const QWidget* widget) const;

    mutable Key m_key;
    mutable QPixmap m_under; // the groove
    mutable QPixmap m_over;  // the arrow buttons
};
