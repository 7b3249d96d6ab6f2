#include "ui/home/entry_card_widget.h"

#include "home/entry_card_rules.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>

EntryCardWidget::EntryCardWidget(std::function<QDateTime()> now, QWidget* parent)
    : QWidget(parent)
    , m_painter(font())
    , m_now(std::move(now)) {
    setObjectName(QStringLiteral("anchorCard"));
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void EntryCardWidget::setEntry(const HomeEntry& entry) {
    m_entry = entry;
    m_preview = cardrules::_extractPlainText(entry.content);
    setAccessibleName(m_preview);
    setFixedHeight(m_painter.heightFor(entry));
    update();
}

CardGeometry EntryCardWidget::cardGeometry() const {
    return m_painter.layout(rect(), m_entry, m_now());
}

QSize EntryCardWidget::sizeHint() const {
    return {400, m_painter.heightFor(m_entry)};
}

void EntryCardWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_painter.paint(painter, cardGeometry(), m_entry, m_preview, HomeColors::from(palette()),
                    underMouse());
}

void EntryCardWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const CardAction action = m_painter.actionAt(cardGeometry(), event->position().toPoint());
    if (action != CardAction::None)
        emit cardAction(action, m_entry);
}

bool EntryCardWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        m_painter.showTooltip(*static_cast<QHelpEvent*>(event), cardGeometry(), m_entry, this);
        return true;
    }
    return QWidget::event(event);
}
