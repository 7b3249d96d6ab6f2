/*
 * Splits one scroll movement between a header that slides up and a list with its own scroll bar.
 * Wheel turns become pixels and go to scrollColumnBy, which shares them between m_collapse and the
 * list's bar. relayout turns m_collapse into geometry by hand, as no layout manages the header and
 * the body, so a change of size has to end there. A list that moves by itself reports through
 * onListScrolled, which m_scrollingList silences while the column does the scrolling.
 */
#include "ui/home/home_body_column.h"

#include "ui/common/screen_parts.h"
#include "ui/home/entry_list_view.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

HomeBodyColumn::HomeBodyColumn(QWidget* calendar, QWidget* breadcrumbs, QStackedWidget* body,
                               EntryListView& list, QWidget* parent)
    : QWidget(parent)
    , m_header(new QWidget(this))
    , m_divider(screenparts::divider(m_header))
    , m_body(body)
    , m_list(list) {
    setObjectName(QStringLiteral("homeBody"));
    m_header->setObjectName(QStringLiteral("homeBodyHeader"));
    m_divider->setObjectName(QStringLiteral("calendarDivider"));
    auto* headerLayout = new QVBoxLayout(m_header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(calendar);
    headerLayout->addWidget(m_divider);
    headerLayout->addWidget(breadcrumbs);
    m_body->setParent(this);

    // The header's layout posts a LayoutRequest when its contents change size; eventFilter catches
    // it and places the header and body again.
    m_header->installEventFilter(this);
    // The wheel over the list, the calendar or the breadcrumbs scrolls the whole column.
    for (QObject* scrolled : {static_cast<QObject*>(m_list.viewport()),
                              static_cast<QObject*>(calendar), static_cast<QObject*>(breadcrumbs)})
        scrolled->installEventFilter(this);
    QScrollBar* listBar = m_list.verticalScrollBar();
    connect(listBar, &QScrollBar::valueChanged, this, &HomeBodyColumn::onListScrolled);
    connect(listBar, &QScrollBar::rangeChanged, this, [this] { relayout(); });
    connect(m_body, &QStackedWidget::currentChanged, this, [this] { relayout(); });
    // Reaching a control of the header with the keyboard brings the header back into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_header->isAncestorOf(now))
            setCollapse(0);
    });
}

void HomeBodyColumn::setCalendarShown(bool shown) {
    // Item 0 is the calendar, because the constructor adds it first.
    m_header->layout()->itemAt(0)->widget()->setVisible(shown);
    m_divider->setVisible(shown);
    relayout();
}

QSize HomeBodyColumn::sizeHint() const {
    const QSize header = m_header->sizeHint();
    const QSize body = m_body->sizeHint();
    return {std::max(header.width(), body.width()),
            headerHeight() + std::max(body.height(), kMinimumBodyHeight)};
}

QSize HomeBodyColumn::minimumSizeHint() const {
    // Narrower than the calendar would cut it off; shorter is fine, since the column scrolls.
    return {std::max(m_header->minimumSizeHint().width(), m_body->minimumSizeHint().width()),
            kMinimumBodyHeight};
}

int HomeBodyColumn::headerHeight() const {
    return std::max(0, m_header->sizeHint().height());
}

int HomeBodyColumn::bodyContentHeight() const {
    QWidget* page = m_body->currentWidget();
    if (page == &m_list)
        return m_list.contentHeight();
    return page ? std::max(0, page->minimumSizeHint().height()) : 0;
}

int HomeBodyColumn::maximumCollapse() const {
    const int header = headerHeight();
    // With a height of 600 and a header of 300, content of 250 gives -50 and so no collapse,
    // content of 400 gives 100, and content of 2000 is capped at 300.
    const int needed = std::max(bodyContentHeight(), std::min(height(), kMinimumBodyHeight));
    return std::clamp(header + needed - height(), 0, header);
}

int HomeBodyColumn::bodyHeightAt(int collapse) const {
    // At height 400 with a header of 300 and no collapse, 100 pixels are visible but the body gets
    // 180, so its last 80 lie below the edge.
    const int visible = height() - (headerHeight() - collapse);
    return std::max(visible, std::min(height(), kMinimumBodyHeight));
}

void HomeBodyColumn::setCollapse(int collapse) {
    collapse = std::clamp(collapse, 0, maximumCollapse());
    if (collapse == m_collapse)
        return;
    m_collapse = collapse;
    relayout();
}

void HomeBodyColumn::relayout() {
    const int header = headerHeight();
    // The limit may have dropped since the last pass, for instance after the window grew or
    // another page was shown.
    m_collapse = std::clamp(m_collapse, 0, maximumCollapse());
    m_header->setGeometry(0, -m_collapse, width(), header);
    m_body->setGeometry(0, header - m_collapse, width(), bodyHeightAt(m_collapse));
}

void HomeBodyColumn::scrollColumnBy(int pixels) {
    QScrollBar* listBar = m_list.verticalScrollBar();
    const auto scrollListTo = [this, listBar](int value) {
        // setValue emits valueChanged at once; without the flag, onListScrolled would jump the
        // header fully in or out instead of by the pixels left over.
        m_scrollingList = true;
        listBar->setValue(value);
        m_scrollingList = false;
    };
    if (pixels > 0) {
        // With 30 pixels of collapse left, a turn of 100 moves the header by 30 and the list by
        // 70.
        const int taken = std::clamp(maximumCollapse() - m_collapse, 0, pixels);
        setCollapse(m_collapse + taken);
        if (pixels > taken)
            scrollListTo(listBar->value() + pixels - taken);
    } else if (pixels < 0) {
        // A turn of -100 with the list at 40 spends 40 on the list and leaves 60 for the header.
        const int taken = std::min(-pixels, listBar->value());
        if (taken > 0)
            scrollListTo(listBar->value() - taken);
        if (-pixels > taken)
            setCollapse(m_collapse + pixels + taken);
    }
}

void HomeBodyColumn::onListScrolled(int value) {
    if (m_scrollingList)
        return;
    // The list moved on its own: the header is out of the way while the list is scrolled down,
    // and shows again once the list is back at its top.
    setCollapse(value > 0 ? maximumCollapse() : 0);
}

int HomeBodyColumn::wheelPixels(const QWheelEvent& event) const {
    if (!event.pixelDelta().isNull())
        return -event.pixelDelta().y();
    const int angle = event.angleDelta().y();
    // An angle of 120 with 3 lines and a single step of 20 gives -60. Multiplying first keeps an
    // angle of 40 at -20, where dividing first would give 0.
    return -angle * QApplication::wheelScrollLines() * m_list.verticalScrollBar()->singleStep() /
           120;
}

void HomeBodyColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void HomeBodyColumn::wheelEvent(QWheelEvent* event) {
    const int pixels = wheelPixels(*event);
    if (pixels == 0) {
        event->ignore();
        return;
    }
    scrollColumnBy(pixels);
    event->accept();
}

bool HomeBodyColumn::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the list from also scrolling itself by the same turn. A turn of 0
    // pixels is passed on.
    if (event->type() == QEvent::Wheel && watched != m_header) {
        const int pixels = wheelPixels(*static_cast<QWheelEvent*>(event));
        if (pixels != 0) {
            scrollColumnBy(pixels);
            return true;
        }
    } else if (watched == m_header && event->type() == QEvent::LayoutRequest) {
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}
