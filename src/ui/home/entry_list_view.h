#pragma once

#include "home/home_entry.h"
#include "ui/home/entry_card_painter.h"

#include <QListView>
#include <QPersistentModelIndex>
#include <QTimer>

#include <functional>

class EntryListModel;
enum class CardCommand;
class QMenu;

// The scrolling list of entry cards. Cards are painted by a delegate as they come into view, so
// the list costs no widget per entry. A click runs the card action under the pointer; holding the
// button down opens the entry as an anchor.
class EntryListView : public QListView {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 550;
    static constexpr int kCardSpacing = 12;

    EntryListView(std::function<QDateTime()> now, QWidget* parent = nullptr);

    EntryListModel& entryModel() const { return *m_model; }
    const EntryCardPainter& cardPainter() const { return m_cardPainter; }
    // The card geometry of `row` in viewport coordinates.
    CardGeometry geometryOf(int row) const;
    QDateTime now() const { return m_now(); }
    // The height the cards take with their margins and spacing, as last laid out.
    int contentHeight() const;
    // The card's actions as a menu (right click or the menu key), so that every action can be
    // reached without aiming at the small buttons. The caller owns the menu.
    QMenu* makeCardMenu(int row);
    // Runs one of the card's commands on list row `row` (the menu and the card's accessible
    // actions come here); a row that is gone does nothing.
    void runCardCommand(int row, CardCommand command);

signals:
    void cardAction(CardAction action, const HomeEntry& entry);
    void cardLongPressed(const HomeEntry& entry);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = {}) override;

private:
    void onLongPress();
    void runCardCommand(const HomeEntry& entry, CardCommand command);

    EntryListModel* m_model;
    EntryCardPainter m_cardPainter;
    std::function<QDateTime()> m_now;
    QTimer m_longPressTimer;
    QPersistentModelIndex m_pressedIndex;
    QPoint m_pressPos;
};
