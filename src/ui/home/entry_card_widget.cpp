/*
 * Shows a single entry as a card and reports what the user does with it through the cardAction
 * signal; it changes no entry itself. setEntry() stores the entry with its preview, and painting,
 * hit testing and tooltips each lay the card out afresh through cardGeometry(). Clicks get their
 * action from the painter, while Enter, the menu and outside callers go through runCommand().
 */
#include "ui/home/entry_card_widget.h"

#include "home/entry_card_rules.h"
#include "ui/home/entry_card_accessible.h"
#include "ui/home/entry_card_commands.h"
#include "ui/home/entry_card_reading.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

EntryCardWidget::EntryCardWidget(std::function<QDateTime()> now, QWidget* parent)
    : QWidget(parent)
    , m_painter(font())
    , m_now(std::move(now)) {
    installEntryCardAccessible();
    setObjectName(QStringLiteral("anchorCard"));
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint the card when the pointer enters or leaves, which the hover outline in
    // paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Everything derived from the entry is refreshed here. The explicit update() matters when the new
// entry needs the same height, as no resize then triggers a repaint.
void EntryCardWidget::setEntry(const HomeEntry& entry) {
    m_entry = entry;
    m_preview = cardrules::_extractPlainText(entry.content);
    setAccessibleName(cardreading::name(entry, m_preview));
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
                    underMouse() || hasFocus());
}

void EntryCardWidget::runCommand(CardCommand command) {
    runCommand(m_entry, command);
}

// A command without a card action is dropped silently, so Show Linked Entries does nothing here.
void EntryCardWidget::runCommand(const HomeEntry& entry, CardCommand command) {
    const CardAction action = cardActionOf(command);
    if (action != CardAction::None)
        emit cardAction(action, entry);
}

QMenu* EntryCardWidget::makeMenu() {
    // The menu acts on the entry it was opened for, even when the anchor changes meanwhile.
    const HomeEntry entry = m_entry;
    // The menu is a child of this widget, so it cannot outlive the `this` captured by the
    // callback.
    return makeCardCommandMenu(this, false,
                               [this, entry](CardCommand command) { runCommand(entry, command); });
}

void EntryCardWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        runCommand(CardCommand::Open);
        return;
    }
    QWidget::keyPressEvent(event);
}

void EntryCardWidget::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu();
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A menu opened by key has no meaningful pointer position, so it appears at the card's centre.
    menu->popup(event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center())
                                                               : event->globalPos());
}

void EntryCardWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update(); // the focused card is outlined like a hovered one
}

void EntryCardWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void EntryCardWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // A release dragged off the card gives None, because the point lies outside the card's
    // rectangle.
    const CardAction action = m_painter.actionAt(cardGeometry(), event->position().toPoint());
    if (action != CardAction::None)
        emit cardAction(action, m_entry);
}

bool EntryCardWidget::event(QEvent* event) {
    // The help position and cardGeometry() both use this widget's coordinates.
    if (event->type() == QEvent::ToolTip) {
        m_painter.showTooltip(*static_cast<QHelpEvent*>(event), cardGeometry(), m_entry, this);
        return true;
    }
    return QWidget::event(event);
}
