#include "ui/home/entry_list_view.h"

#include "ui/common/item_menu_target.h"
#include "ui/common/scroll_bar_groove_cache.h"
#include "ui/home/entry_card_accessible.h"
#include "ui/home/entry_card_commands.h"
#include "ui/home/entry_list_model.h"

#include <QHelpEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

class EntryCardDelegate : public QStyledItemDelegate {
public:
    explicit EntryCardDelegate(EntryListView& view)
        : QStyledItemDelegate(&view)
        , m_view(view) {}

    // Laying out the list reads no entry: the height is known for every row.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return {m_view.viewport()->width() - 2 * EntryListView::kCardSpacing,
                m_view.cardPainter().heightFor(m_view.entryModel().hasAssigneeAt(index.row()))};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const EntryListModel& model = m_view.entryModel();
        const HomeEntry& entry = model.entryAt(index.row());
        // Not read yet (the list jumped far): the card is drawn once its entry arrives, never
        // as an empty card.
        if (!model.isLoadedAt(index.row()))
            return;
        const CardGeometry geometry =
            m_view.cardPainter().layout(option.rect, entry, m_view.now());
        const bool hovered = option.state.testFlag(QStyle::State_MouseOver) ||
                             option.state.testFlag(QStyle::State_HasFocus);
        m_view.cardPainter().paint(*painter, geometry, entry, model.previewAt(index.row()),
                                   colorsFor(option.palette), hovered);
    }

private:
    // The colours are worked out once per palette, not for every card painted.
    const HomeColors& colorsFor(const QPalette& palette) const {
        if (palette.cacheKey() != m_colorsOf) {
            m_colors = HomeColors::from(palette);
            m_colorsOf = palette.cacheKey();
        }
        return m_colors;
    }

    EntryListView& m_view;
    mutable HomeColors m_colors;
    mutable qint64 m_colorsOf = 0;
};

} // namespace

EntryListView::EntryListView(std::function<QDateTime()> now, QWidget* parent)
    : QListView(parent)
    , m_model(new EntryListModel(this))
    , m_cardPainter(font())
    , m_now(std::move(now)) {
    installEntryCardAccessible();
    setObjectName(QStringLiteral("entryList"));
    setAccessibleName(QStringLiteral("Entries"));
    setModel(m_model);
    setItemDelegate(new EntryCardDelegate(*this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setSpacing(kCardSpacing / 2);
    setViewportMargins(kCardSpacing / 2, kCardSpacing / 2, kCardSpacing / 2, kCardSpacing / 2);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    verticalScrollBar()->setSingleStep(24);
    ScrollBarGrooveCache::install(verticalScrollBar());
    m_longPressTimer.setSingleShot(true);
    m_longPressTimer.setInterval(kLongPressMs);
    connect(&m_longPressTimer, &QTimer::timeout, this, &EntryListView::onLongPress);
}

CardGeometry EntryListView::geometryOf(int row) const {
    const QModelIndex index = m_model->index(row);
    return m_cardPainter.layout(visualRect(index), m_model->entryAt(row), now());
}

int EntryListView::contentHeight() const {
    const QMargins margins = viewportMargins();
    return contentsSize().height() + margins.top() + margins.bottom();
}

void EntryListView::resizeEvent(QResizeEvent* event) {
    // Cards are as wide as the list and stacked from the top, so only a change of width moves
    // them. The home body changes the list's height while its header scrolls away; laying out
    // every card again for that would be wasted.
    if (event->size().width() == event->oldSize().width()) {
        QAbstractItemView::resizeEvent(event);
        return;
    }
    QListView::resizeEvent(event);
}

void EntryListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles) {
    // A card's height is known before its entry is read, so an entry that arrives changes what
    // the card shows, never where the cards lie. The list view would lay out every row of the
    // list again for each page read; repainting is all it needs.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void EntryListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    m_pressPos = event->position().toPoint();
    m_pressedIndex = indexAt(m_pressPos);
    if (m_pressedIndex.isValid())
        m_longPressTimer.start();
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void EntryListView::mouseMoveEvent(QMouseEvent* event) {
    // Dragging away is not a press on the card any more.
    if (m_longPressTimer.isActive() &&
        (event->position().toPoint() - m_pressPos).manhattanLength() > 12)
        m_longPressTimer.stop();
    QListView::mouseMoveEvent(event);
}

void EntryListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (!m_longPressTimer.isActive())
        return; // a long press already acted, or the press left the card
    m_longPressTimer.stop();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || index != m_pressedIndex)
        return;
    const CardAction action =
        m_cardPainter.actionAt(geometryOf(index.row()), event->position().toPoint());
    if (action != CardAction::None)
        emit cardAction(action, m_model->entryAt(index.row()));
}

void EntryListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is two clicks; the second press starts like any other.
    mousePressEvent(event);
}

void EntryListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex index = currentIndex();
    if (index.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        const HomeEntry& entry = m_model->entryAt(index.row());
        if (event->modifiers().testFlag(Qt::ShiftModifier))
            emit cardLongPressed(entry);
        else
            emit cardAction(CardAction::Open, entry);
        return;
    }
    QListView::keyPressEvent(event);
}

bool EntryListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid())
            m_cardPainter.showTooltip(*help, geometryOf(index.row()), m_model->entryAt(index.row()),
                                      viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QListView::viewportEvent(event);
}

QMenu* EntryListView::makeCardMenu(int row) {
    // The menu acts on the entry it was opened for, even when the list is reloaded meanwhile.
    const HomeEntry entry = m_model->entryAt(row);
    return makeCardCommandMenu(this, true, [this, entry](CardCommand command) {
        runCardCommand(entry, command);
    });
}

void EntryListView::runCardCommand(int row, CardCommand command) {
    if (row >= 0 && row < m_model->rowCount())
        runCardCommand(m_model->entryAt(row), command);
}

void EntryListView::runCardCommand(const HomeEntry& entry, CardCommand command) {
    if (command == CardCommand::ShowLinkedEntries)
        emit cardLongPressed(entry);
    else
        emit cardAction(cardActionOf(command), entry);
}

void EntryListView::contextMenuEvent(QContextMenuEvent* event) {
    const std::optional<ItemMenuTarget> target = itemMenuTarget(*this, *event);
    if (!target)
        return;
    m_longPressTimer.stop();
    QMenu* menu = makeCardMenu(target->index.row());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(target->globalPos);
}

void EntryListView::onLongPress() {
    if (!m_pressedIndex.isValid())
        return;
    emit cardLongPressed(m_model->entryAt(m_pressedIndex.row()));
}
