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

void drawInPieces(QPainter& painter, QPoint at, const QPixmap& picture) {
    const qreal ratio = picture.devicePixelRatio();
    const int height = picture.height();
    for (int top = 0; top < height; top += kPieceRows) {
        const QRectF piece(0, top, picture.width(), std::min(kPieceRows, height - top));
        painter.drawPixmap(QPointF(at) + QPointF(0, top / ratio), picture, piece);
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
    drawInPieces(*painter, bar->rect.topLeft(), m_under);
    if (bar->subControls & SC_ScrollBarSlider) {
        QStyleOptionSlider slider = *bar;
        slider.subControls = SC_ScrollBarSlider;
        QProxyStyle::drawComplexControl(control, &slider, painter, widget);
    }
    drawInPieces(*painter, bar->rect.topLeft(), m_over);
}
