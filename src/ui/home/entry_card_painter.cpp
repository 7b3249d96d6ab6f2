/*
 * Turns an entry and a rectangle into a card: heightFor() gives the height to reserve, layout()
 * places the parts, and paint(), actionAt() and tooltipAt() all work from that one geometry.
 * Drawing and hit testing therefore agree as long as the caller passes a geometry laid out for the
 * same rectangle, entry and time. Parts a card lacks stay as empty rectangles, which paint()
 * skips. The painter object holds only fonts and a measured height, so one instance can serve any
 * number of cards.
 */
#include "ui/home/entry_card_painter.h"

#include "home/entry_card_rules.h"
#include "ui/icons.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>

using icons::Glyph;

namespace {

constexpr int kIconSize = 20;
constexpr int kDotSize = 8;
constexpr int kGap = 4;

// Lays `text` out in at most `maxLines` lines of `width`; the last line shown ends in an ellipsis
// when text is left over.
void drawWrappedText(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                     int maxLines) {
    const QFontMetrics metrics(font);
    // Each replacement swaps one character for one, and from here on all line positions index
    // `flat`, not `text`.
    QString flat = text;
    flat.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // The layout breaks lines only at its own separator.
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    // Breaking anywhere is the fallback for a word wider than the box, such as a long link, which
    // would otherwise run over the card's edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = box.top();
    for (int lineNumber = 0; lineNumber < maxLines; ++lineNumber) {
        QTextLine line = layout.createLine();
        // An invalid line means the text is used up, so a short or empty text draws fewer lines
        // than allowed.
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        const bool last = lineNumber == maxLines - 1;
        const int end = line.textStart() + line.textLength();
        if (last && end < flat.size()) {
            // Takes everything from the start of this line, not just the part that fitted, so that
            // elidedText() sees there is more to cut. Separators become spaces to keep it on one
            // line: if the third line is "milk" and "eggs" follows, "milk eggs" is drawn, and it
            // gets an ellipsis only if it is too wide.
            QString rest = flat.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            const QString elided = metrics.elidedText(rest, Qt::ElideRight, box.width());
            painter.drawText(QPointF(box.left(), y + metrics.ascent()), elided);
            break;
        }
        QString piece = flat.mid(line.textStart(), line.textLength());
        piece.remove(QChar::LineSeparator);
        // drawText() with a point expects the baseline, hence the ascent. With a box top of 56, an
        // ascent of 12 and a line spacing of 16, the baselines are 68, 84 and 100.
        painter.drawText(QPointF(box.left(), y + metrics.ascent()), piece);
        y += metrics.lineSpacing();
    }
    layout.endLayout();
}

} // namespace

// The preview height always reserves the full kPreviewLines, however short the text: a line
// spacing of 16 gives 48. Dates and the chip use a font at 85 percent, so 10 points become 8.5.
EntryCardPainter::EntryCardPainter(const QFont& font)
    : m_font(font)
    , m_dateFont(font)
    , m_previewHeight(QFontMetrics(font).lineSpacing() * kPreviewLines) {
    m_dateFont.setPointSizeF(font.pointSizeF() * 0.85);
}

int EntryCardPainter::heightFor(const HomeEntry& entry) const {
    return heightFor(cardrules::hasAssignee(entry));
}

// Must add up the same parts that layout() stacks, or the chip would leave the card. With a
// preview height of 48 a card is 12 + 32 + 4 + 48 + 12 = 108 high, and 140 with the gap and the
// chip.
int EntryCardPainter::heightFor(bool withAssignee) const {
    int height = kPadding + kHeaderHeight + kGap + previewHeight() + kPadding;
    if (withAssignee)
        height += kGap + kChipHeight;
    return height;
}

CardGeometry EntryCardPainter::layout(const QRect& card, const HomeEntry& entry,
                                      const QDateTime& now) const {
    CardGeometry g;
    g.card = card;
    const QRect inner = card.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const int headerMid = inner.top() + kHeaderHeight / 2;
    int x = inner.left();
    // Places a square centred on the header's middle line and moves `x` past it, so the order of
    // the calls below is the order from left to right. A button advances `x` by 34, the overdue
    // dot by 12.
    auto nextSquare = [&](int side) {
        QRect square(x, headerMid - side / 2, side, side);
        x += side + kGap;
        return square;
    };
    g.kindIcon = nextSquare(kButtonSize);
    // The dot shifts every button after it, so a geometry laid out before the entry became overdue
    // no longer matches one laid out afterwards.
    if (cardrules::isOverdue(entry, now))
        g.overdueDot = nextSquare(kDotSize);
    g.pinButton = nextSquare(kButtonSize);
    g.linkButton = nextSquare(kButtonSize);
    g.clutterButton = nextSquare(kButtonSize);
    g.deleteButton = nextSquare(kButtonSize);
    // The date takes what the buttons leave. QRect::right() is left + width - 1, hence the + 1; on
    // a very narrow card the width stops at 0 instead of going negative.
    g.date = QRect(x, inner.top(), std::max(0, inner.right() - x + 1), kHeaderHeight);
    g.preview = QRect(inner.left(), inner.top() + kHeaderHeight + kGap, inner.width(),
                      previewHeight());
    if (cardrules::hasAssignee(entry)) {
        const QString label = QStringLiteral("Sent to: ") + entry.assignedTo;
        const int textWidth = QFontMetrics(m_dateFont).horizontalAdvance(label);
        // Must leave room for what paint() takes off the chip: 36 for the icon, gap and margins.
        // The sum here is the text width plus 44, so the label fits unless the card's inner width
        // caps the chip, and then paint() elides it.
        const int width = std::min(inner.width(), textWidth + kIconSize + 3 * kGap + 12);
        g.chip = QRect(inner.left(), g.preview.bottom() + 1 + kGap, width, kChipHeight);
    }
    return g;
}

// The buttons are tested first; everything else inside the card, including the gaps between
// buttons, the date and the chip, opens the entry.
CardAction EntryCardPainter::actionAt(const CardGeometry& g, const QPoint& point) const {
    if (!g.card.contains(point))
        return CardAction::None;
    if (g.pinButton.contains(point))
        return CardAction::Pin;
    if (g.linkButton.contains(point))
        return CardAction::CopyLink;
    if (g.clutterButton.contains(point))
        return CardAction::ToggleClutter;
    if (g.deleteButton.contains(point))
        return CardAction::Delete;
    return CardAction::Open;
}

// Built on actionAt(), so a tip shows exactly where a click would run that button. The texts
// repeat the names in cardCommands() and have to be changed together with them.
QString EntryCardPainter::tooltipAt(const CardGeometry& g, const HomeEntry&,
                                    const QPoint& point) const {
    switch (actionAt(g, point)) {
    case CardAction::Pin:
        return QStringLiteral("Pin/Unpin Entry");
    case CardAction::CopyLink:
        return QStringLiteral("Copy Link to Entry");
    case CardAction::ToggleClutter:
        return QStringLiteral("Toggle Visibility");
    case CardAction::Delete:
        return QStringLiteral("Delete Entry");
    default:
        return {};
    }
}

// The position in `help` must be in the same coordinates as `geometry`. Hiding on an empty tip
// removes the previous button's tip once the pointer has moved off it.
void EntryCardPainter::showTooltip(const QHelpEvent& help, const CardGeometry& geometry,
                                   const HomeEntry& entry, QWidget* widget) const {
    const QString tip = tooltipAt(geometry, entry, help.pos());
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help.globalPos(), tip, widget);
}

void EntryCardPainter::paint(QPainter& painter, const CardGeometry& g, const HomeEntry& entry,
                             const QString& preview, const HomeColors& colors,
                             bool hovered) const {
    // The caller's painter may go on to draw other cards, so pen, brush, font and render hints are
    // put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half pixel inset centres the one pixel outline on whole pixels and keeps it inside the
    // card.
    outline.addRoundedRect(QRectF(g.card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.setPen(QPen(hovered ? colors.primary : colors.cardOutline, 1));
    painter.setBrush(colors.cardBackground);
    painter.drawPath(outline);

    auto iconBox = [](const QRect& button) {
        return QRectF(button.center().x() - kIconSize / 2.0 + 0.5,
                      button.center().y() - kIconSize / 2.0 + 0.5, kIconSize, kIconSize);
    };
    const bool task = cardrules::isTask(entry);
    icons::draw(painter, task ? Glyph::CheckBox : Glyph::Note, iconBox(g.kindIcon),
                task ? colors.orange : colors.primary);
    if (!g.overdueDot.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.orange);
        painter.drawEllipse(g.overdueDot);
    }
    if (cardrules::isPinned(entry)) {
        icons::draw(painter, Glyph::Pin, iconBox(g.pinButton), colors.redAccent);
    } else {
        QColor faded = colors.primary;
        faded.setAlphaF(0.6f);
        icons::draw(painter, Glyph::PinOutline, iconBox(g.pinButton), faded);
    }
    icons::draw(painter, Glyph::Link, iconBox(g.linkButton), colors.grey);
    icons::draw(painter, cardrules::isCluttered(entry) ? Glyph::Eye : Glyph::EyeOff,
                iconBox(g.clutterButton), colors.grey);
    icons::draw(painter, Glyph::Bin, iconBox(g.deleteButton), colors.redAccent);

    painter.setFont(m_dateFont);
    painter.setPen(colors.mutedText);
    // Elided on the left, so a date that lacks room loses its beginning and keeps its end.
    const QString date = cardrules::displayDate(entry.date);
    painter.drawText(g.date, Qt::AlignRight | Qt::AlignVCenter,
                     QFontMetrics(m_dateFont).elidedText(date, Qt::ElideLeft, g.date.width()));

    painter.setFont(m_font);
    painter.setPen(colors.text);
    drawWrappedText(painter, g.preview, preview, m_font, kPreviewLines);

    if (!g.chip.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.chipFill);
        painter.drawRoundedRect(QRectF(g.chip), 14, 14);
        const QRectF sendBox(g.chip.left() + 8, g.chip.center().y() - 8, 16, 16);
        icons::draw(painter, Glyph::Send, sendBox, colors.primary);
        painter.setFont(m_dateFont);
        painter.setPen(colors.text);
        const QRect textBox = g.chip.adjusted(8 + 16 + kGap, 0, -8, 0);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(m_dateFont)
                             .elidedText(QStringLiteral("Sent to: ") + entry.assignedTo,
                                         Qt::ElideRight, textBox.width()));
    }
    painter.restore();
}
