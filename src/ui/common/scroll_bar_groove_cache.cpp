#include "ui/common/scroll_bar_groove_cache.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <algorithm>

namespace {

// Qt's raster painter also splits the copy of a translucent picture of many lines across its
// thread pool when the paint's clip is not one rectangle (a bar partly covered by another
// widget). Pieces of fewer lines than it splits are copied on the painting thread.
constexpr int kPieceRows = 32;

// Copies `part` of `picture` (in the picture's logical pixels) to the same place under `at`.
void drawInPieces(QPainter& painter, QPoint at, const QPixmap& picture, const QRect& part) {
    const qreal ratio = picture.devicePixelRatio();
    const QRect source(part.topLeft() * ratio, part.size() * ratio);
    for (int top = source.top(); top <= source.bottom(); top += kPieceRows) {
        const QRectF piece(source.left(), top, source.width(),
                           std::min(kPieceRows, source.bottom() + 1 - top));
        painter.drawPixmap(QPointF(at) + QPointF(source.left(), top) / ratio, picture, piece);
    }
}

} // namespace

ScrollBarGrooveCache::ScrollBarGrooveCache(QStyle* base)
    : QProxyStyle(base) {}

void ScrollBarGrooveCache::install(QScrollBar* bar) {
    // A proxy left without a base would take the desktop's default style, not the program's.
    QStyle* base = QStyleFactory::create(bar->style()->name());
    if (base == nullptr)
        return;
    auto* style = new ScrollBarGrooveCache(base);
    style->setParent(bar);
    bar->setStyle(style);
}

QPixmap ScrollBarGrooveCache::picture(const QStyleOptionSlider& bar, SubControls parts,
                                      const QWidget* widget) const {
    QStyleOptionSlider option = bar;
    option.subControls = parts;
    option.rect = QRect(QPoint(0, 0), bar.rect.size());
    QPixmap picture(bar.rect.size() * m_key.pixelRatio);
    picture.setDevicePixelRatio(m_key.pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QProxyStyle::drawComplexControl(CC_ScrollBar, &option, &painter, widget);
    return picture;
}

void ScrollBarGrooveCache::drawComplexControl(ComplexControl control,
                                              const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || bar == nullptr ||
        painter->worldTransform().type() > QTransform::TxTranslate) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const Key key{bar->rect.size(),       painter->device()->devicePixelRatio(),
                  bar->state,             bar->subControls,
                  bar->activeSubControls, bar->orientation,
                  bar->direction,         bar->palette.cacheKey()};
    const SubControls buttons = bar->subControls & (SC_ScrollBarSubLine | SC_ScrollBarAddLine);
    if (key != m_key) {
        m_key = key;
        m_under = picture(*bar, bar->subControls & ~(SC_ScrollBarSlider | buttons), widget);
        m_over = picture(*bar, buttons, widget);
    }
    const QPoint at = bar->rect.topLeft();
    drawInPieces(*painter, at, m_under, QRect(QPoint(0, 0), bar->rect.size()));
    if (bar->subControls & SC_ScrollBarSlider) {
        QStyleOptionSlider slider = *bar;
        slider.subControls = SC_ScrollBarSlider;
        QProxyStyle::drawComplexControl(control, &slider, painter, widget);
    }
    // Only the buttons' own places of the upper picture; the rest of it is empty.
    for (const SubControl button : {SC_ScrollBarSubLine, SC_ScrollBarAddLine})
        if (buttons & button)
            drawInPieces(*painter, at, m_over,
                         subControlRect(CC_ScrollBar, bar, button, widget).translated(-at));
}
