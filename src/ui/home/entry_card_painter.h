#pragma once

#include "home/home_entry.h"
#include "ui/home/home_colors.h"

#include <QDateTime>
#include <QFont>
#include <QRect>

class QHelpEvent;
class QPainter;
class QWidget;

// What a click on a card does, by the place it lands.
enum class CardAction { None, Open, Pin, CopyLink, ToggleClutter, Delete };

// Where the parts of one card lie, inside the rectangle given to the painter.
struct CardGeometry {
    QRect card;
    QRect kindIcon;
    QRect overdueDot; // empty when the entry is not overdue
    QRect pinButton;
    QRect linkButton;
    QRect clutterButton;
    QRect deleteButton;
    QRect date;
    QRect preview;
    QRect chip; // empty without an assignee
};

// Lays out and paints entry cards. Every card of a list has the same height for the same entry
// shape (with or without the "Sent to" chip), so a list of any length is laid out without
// measuring text.
class EntryCardPainter {
public:
    static constexpr int kPadding = 12;
    static constexpr int kHeaderHeight = 32;
    static constexpr int kButtonSize = 30;
    static constexpr int kPreviewLines = 3;
    static constexpr int kChipHeight = 28;

    explicit EntryCardPainter(const QFont& font);

    int heightFor(const HomeEntry& entry) const;
    // The height of a card with or without the "Sent to" chip: all that sets it.
    int heightFor(bool withAssignee) const;
    CardGeometry layout(const QRect& card, const HomeEntry& entry, const QDateTime& now) const;
    CardAction actionAt(const CardGeometry& geometry, const QPoint& point) const;
    // The tooltip of the button under `point`, or an empty text.
    QString tooltipAt(const CardGeometry& geometry, const HomeEntry& entry,
                      const QPoint& point) const;
    // Answers a tooltip request over `widget`: the tip of the button under the pointer, or none.
    void showTooltip(const QHelpEvent& help, const CardGeometry& geometry, const HomeEntry& entry,
                     QWidget* widget) const;

    // `preview` is the entry's preview text (computed once by the caller and cached).
    void paint(QPainter& painter, const CardGeometry& geometry, const HomeEntry& entry,
               const QString& preview, const HomeColors& colors, bool hovered) const;

private:
    int previewHeight() const { return m_previewHeight; }

    QFont m_font;
    QFont m_dateFont;
    // Measured once: the list asks every card's height whenever it lays itself out.
    int m_previewHeight;
};
