#pragma once

#include "home/home_entry.h"
#include "ui/home/entry_card_painter.h"

enum class CardCommand;

#include <QWidget>

class QMenu;

#include <functional>

// One entry card as a widget of its own (the anchor of a drill-down); drawn like the list's cards.
// It takes the keyboard focus with Tab: Enter opens it, the menu key opens its menu.
class EntryCardWidget : public QWidget {
    Q_OBJECT
public:
    EntryCardWidget(std::function<QDateTime()> now, QWidget* parent = nullptr);

    void setEntry(const HomeEntry& entry);
    const HomeEntry& entry() const { return m_entry; }
    CardGeometry cardGeometry() const;
    const QString& preview() const { return m_preview; }
    QDateTime now() const { return m_now(); }
    // Runs one of the card's commands (its menu and its accessible actions come here); the
    // anchor has no "Show Linked Entries".
    void runCommand(CardCommand command);
    // The card's menu, as the menu key opens it. The caller owns the menu.
    QMenu* makeMenu();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

signals:
    void cardAction(CardAction action, const HomeEntry& entry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void runCommand(const HomeEntry& entry, CardCommand command);

    EntryCardPainter m_painter;
    std::function<QDateTime()> m_now;
    HomeEntry m_entry;
    QString m_preview;
};
