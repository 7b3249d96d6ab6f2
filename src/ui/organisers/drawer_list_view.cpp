/*
 * Paints a drawer's rows and turns mouse, keyboard and menu input into rowPressed and
 * deletePressed. One function, layout(), places the icon, texts and bin, and both the delegate and
 * the hit tests use it, so what is drawn is what can be clicked. Rows are painted rather than
 * being widgets, so their accessible interfaces are made on demand in rowAccessible() and dropped
 * before the model resets or the view goes.
 */
#include "ui/organisers/drawer_list_view.h"

#include "ui/common/item_menu_target.h"
#include "ui/organisers/drawer_row_accessible.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

constexpr int kIconSide = 22;
constexpr int kBinSide = 28;
constexpr int kBinIconSide = 18;
constexpr int kLeftMargin = 12;
// Used twice: between the bin and the row's right edge, and between the text and the bin.
constexpr int kRightMargin = 6;
constexpr int kVerticalMargin = 6;
constexpr int kGap = 12;
constexpr int kLineGap = 1;

// Measuring and painting both go through here, so the height reserved for the second line fits the
// font it is drawn in. A 10 pt font gives 8.5 pt.
QFont subtitleFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

// Each text has room for a single line, and a newline would otherwise make drawText() start
// another.
QString oneLine(QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Draws a row entirely by itself, without the base class's painting, from the item and the view's
// geometry.
class DrawerRowDelegate : public QStyledItemDelegate {
public:
    explicit DrawerRowDelegate(DrawerListView& view)
        : QStyledItemDelegate(&view)
        , m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return {m_view.viewport()->width(),
                m_view.rowHeight(m_view.itemModel().itemAt(index.row()))};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const DrawerItem& item = m_view.itemModel().itemAt(index.row());
        const DrawerRowGeometry g = m_view.layout(option.rect, item);
        const QPalette& palette = option.palette;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
        const bool focused = option.state.testFlag(QStyle::State_HasFocus);
        if (hovered || focused) {
            QColor tint = palette.color(QPalette::Highlight);
            // Focus takes precedence over hover, so a row with both gets the stronger tint.
            tint.setAlphaF(focused ? 0.18 : 0.10);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(g.row).adjusted(4, 1, -4, -1), 6, 6);
            painter->fillPath(shape, tint);
        }
        icons::draw(*painter, item.glyph, g.icon, palette.color(QPalette::Highlight));

        painter->setFont(m_view.font());
        painter->setPen(palette.color(QPalette::WindowText));
        const QFontMetrics titleMetrics(m_view.font());
        painter->drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(oneLine(item.title), Qt::ElideRight,
                                                  g.title.width()));
        if (item.subtitle) {
            const QFont small = subtitleFont(m_view.font());
            painter->setFont(small);
            painter->setPen(palette.color(QPalette::PlaceholderText));
            painter->drawText(g.subtitle, Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(small).elidedText(oneLine(*item.subtitle),
                                                             Qt::ElideRight, g.subtitle.width()));
        }

        // The style option tells that the row is hovered but not where, so the pointer's place is
        // read here. viewportEvent() requests the repaints that keep this current.
        if (hovered &&
            g.bin.contains(m_view.viewport()->mapFromGlobal(QCursor::pos()))) {
            QPainterPath raised;
            raised.addRoundedRect(QRectF(g.bin).adjusted(1, 1, -1, -1), 4, 4);
            QColor shade = palette.color(QPalette::WindowText);
            shade.setAlphaF(0.10);
            painter->fillPath(raised, shade);
        }
        // Comes after everything else is drawn, so it fades the bin's icon alone; restore() then
        // undoes it for the next row.
        painter->setOpacity(item.deleteOpacity);
        // Centres the 18-pixel icon in the 28-pixel box: for a box starting at 0 the centre is 13,
        // so the icon covers 4 to 21.
        const QRect binIcon(g.bin.center() - QPoint(kBinIconSide / 2, kBinIconSide / 2),
                            QSize(kBinIconSide, kBinIconSide));
        icons::draw(*painter, icons::Glyph::Bin, binIcon, palette.color(QPalette::WindowText));
        painter->restore();
    }

private:
    DrawerListView& m_view;
};

} // namespace

DrawerListView::DrawerListView(QWidget* parent)
    : QListView(parent)
    , m_model(new DrawerItemModel(this)) {
    drawerlistaccess::installFactory();
    setModel(m_model);
    setItemDelegate(new DrawerRowDelegate(*this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    // Every row of one drawer has the same lines (a second line for all or for none), so one
    // row's height serves for all and a thousand rows are laid out at once.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(0, 4, 0, 4);
    // Without tracking, moves would arrive only while a button is held, and the bin's shade would
    // not follow the pointer.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    // Fires before the rows are swapped, so interfaces made for the old row numbers are gone by
    // the time new rows exist.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            &DrawerListView::forgetRowAccessibles);
}

DrawerListView::~DrawerListView() {
    // The interfaces were made with a pointer to this view, so they must not outlast it.
    forgetRowAccessibles();
}

// The tallest of the text block, icon and bin decides, plus both vertical margins. With line
// heights of 16 and 13, two lines need 16 + 1 + 13 = 30, giving 42; a single line of 16 gives way
// to the bin's 28, giving 40.
int DrawerListView::rowHeight(const DrawerItem& item) const {
    int lines = QFontMetrics(font()).height();
    if (item.subtitle)
        lines += kLineGap + QFontMetrics(subtitleFont(font())).height();
    return 2 * kVerticalMargin + std::max({lines, kIconSide, kBinSide});
}

// Places the parts of a row inside `rowRect`, in the same coordinates. For a row from x = 0 with a
// width of 300, the icon covers 12 to 33, the bin 266 to 293, and the text starts at 46 with a
// width of 214. The + 1 terms are there because QRect::right() is the last pixel inside the
// rectangle.
DrawerRowGeometry DrawerListView::layout(const QRect& rowRect, const DrawerItem& item) const {
    DrawerRowGeometry g;
    g.row = rowRect;
    const int middle = rowRect.center().y();
    g.icon = QRect(rowRect.left() + kLeftMargin, middle - kIconSide / 2, kIconSide, kIconSide);
    g.bin = QRect(rowRect.right() - kRightMargin - kBinSide + 1, middle - kBinSide / 2, kBinSide,
                  kBinSide);
    const int textLeft = g.icon.right() + 1 + kGap;
    // In a very narrow view the bin can overlap the text's start; the width then stops at 0
    // instead of going negative.
    const int textWidth = std::max(0, g.bin.left() - kRightMargin - textLeft);
    const int titleHeight = QFontMetrics(font()).height();
    if (!item.subtitle) {
        g.title = QRect(textLeft, middle - titleHeight / 2, textWidth, titleHeight);
        return g;
    }
    const int subtitleHeight = QFontMetrics(subtitleFont(font())).height();
    // Centres the two lines and the gap between them as one block around the row's middle.
    const int top = middle - (titleHeight + kLineGap + subtitleHeight) / 2;
    g.title = QRect(textLeft, top, textWidth, titleHeight);
    g.subtitle = QRect(textLeft, top + titleHeight + kLineGap, textWidth, subtitleHeight);
    return g;
}

// Gives viewport coordinates, like those of mouse events. `row` must exist, since itemAt() does
// not accept one out of range.
DrawerRowGeometry DrawerListView::geometryOf(int row) const {
    return layout(visualRect(m_model->index(row)), m_model->itemAt(row));
}

// Records what was pressed and leaves the signal to the release. A left press skips the base
// class, so its own press handling does not run beside this one.
void DrawerListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    m_pressedIndex = indexAt(at);
    // Remembers which part was pressed, for the release to compare. A press on empty space leaves
    // an invalid index, which the release ignores.
    m_pressedBin = m_pressedIndex.isValid() && geometryOf(m_pressedIndex.row()).bin.contains(at);
    if (m_pressedIndex.isValid())
        setCurrentIndex(m_pressedIndex);
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void DrawerListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (!index.isValid() || index != m_pressedIndex)
        return;
    // Forgotten before a signal goes out, so one press leads to at most one signal.
    m_pressedIndex = QPersistentModelIndex();
    const int row = index.row();
    // A press and release on the same part of the same row; dragging off the bin cancels it.
    if (geometryOf(row).bin.contains(at) != m_pressedBin)
        return;
    if (m_pressedBin)
        emit deletePressed(row);
    else
        emit rowPressed(row);
}

// Qt sends this event in place of the second press. If it were not recorded, the second release
// would find no pressed row and do nothing.
void DrawerListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is two clicks; the second press starts like any other.
    mousePressEvent(event);
}

// Acts on the current row, which a left press also sets. Other keys, such as the arrows, go to the
// base class, as does everything when no row is current.
void DrawerListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex index = currentIndex();
    if (index.isValid()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            emit rowPressed(index.row());
            return;
        case Qt::Key_Delete:
            emit deletePressed(index.row());
            return;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}

// Builds a menu whose actions emit the same signals as a click on the row or its bin. The view is
// its parent, but the caller decides when it is shown and deleted. `row` must exist.
QMenu* DrawerListView::makeRowMenu(int row) {
    auto* menu = new QMenu(this);
    QAction* open = menu->addAction(QStringLiteral("Open"));
    connect(open, &QAction::triggered, this, [this, row] { emit rowPressed(row); });
    QAction* remove = menu->addAction(kDeleteAction);
    remove->setToolTip(m_model->itemAt(row).deleteName);
    connect(remove, &QAction::triggered, this, [this, row] { emit deletePressed(row); });
    return menu;
}

void DrawerListView::contextMenuEvent(QContextMenuEvent* event) {
    const std::optional<ItemMenuTarget> target = itemMenuTarget(*this, *event);
    if (!target)
        return;
    QMenu* menu = makeRowMenu(target->index.row());
    // popup() returns at once, so the menu has to delete itself on closing; otherwise used menus
    // would pile up as children of the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(target->globalPos);
}

// Adds the bin's tooltip and hover repaints to the base handling. A tooltip event ends here, while
// a mouse move goes on to the base class, which tracks the hovered row.
bool DrawerListView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && geometryOf(index.row()).bin.contains(help->pos()))
            QToolTip::showText(help->globalPos(), QStringLiteral("Delete"), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    case QEvent::MouseMove: {
        // The bin's own hover shade follows the pointer within a row.
        const QModelIndex index = indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.isValid())
            update(index);
        break;
    }
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

// Returns the interface of a row, creating and registering it on first request, so rows nobody
// asks about cost just a zero in the list. Later calls find the stored id and give the same
// interface. A row out of range gives null.
QAccessibleInterface* DrawerListView::rowAccessible(int row) const {
    if (row < 0 || row >= m_model->rowCount())
        return nullptr;
    // After forgetRowAccessibles() the list is empty, so for five rows it grows here to five
    // zeros, 0 meaning not yet made.
    if (m_rowAccessibles.size() != m_model->rowCount())
        m_rowAccessibles.resize(m_model->rowCount(), 0);
    QAccessible::Id& id = m_rowAccessibles[row];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(
            drawerlistaccess::makeRowInterface(const_cast<DrawerListView*>(this), row));
    return QAccessible::accessibleInterface(id);
}

void DrawerListView::forgetRowAccessibles() const {
    for (const QAccessible::Id id : std::as_const(m_rowAccessibles))
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    // An empty list makes rowAccessible() start afresh, so no deleted id is looked up again.
    m_rowAccessibles.clear();
}
