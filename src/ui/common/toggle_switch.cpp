/*
 * Paints an on/off switch by hand on top of QAbstractButton, which supplies the checked state, the
 * key and mouse handling and the signals. Painting reads the checked, enabled and focus states
 * afresh and stores nothing between paints.
 */
#include "ui/common/toggle_switch.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace {

constexpr int kTrackWidth = 40;
constexpr int kTrackHeight = 22;
constexpr int kKnobInset = 3;

} // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const {
    // The 2 pixels to spare on each side (44 by 26 in all) hold the focus ring, which is drawn
    // outside the track.
    return QSize(kTrackWidth + 4, kTrackHeight + 4);
}

bool ToggleSwitch::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(QPointF((width() - kTrackWidth) / 2.0, (height() - kTrackHeight) / 2.0),
                       QSizeF(kTrackWidth, kTrackHeight));
    const QPalette& colours = palette();
    QColor trackColour =
        isChecked() ? colours.color(QPalette::Highlight) : colours.color(QPalette::Mid);
    if (!isEnabled())
        trackColour.setAlphaF(0.4f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColour);
    painter.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);

    // The knob is 22 - 2 * 3 = 16 across. Measured from the track's left edge it starts at 3 when
    // off and at 40 - 3 - 16 = 21 when on.
    const double knob = kTrackHeight - 2 * kKnobInset;
    const double x = isChecked() ? track.right() - kKnobInset - knob : track.left() + kKnobInset;
    painter.setBrush(isChecked() ? colours.color(QPalette::HighlightedText)
                                 : colours.color(QPalette::Base));
    painter.drawEllipse(QRectF(x, track.top() + kKnobInset, knob, knob));

    if (hasFocus()) {
        QPen focus(colours.color(QPalette::Highlight), 1, Qt::DotLine);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-2, -2, 2, 2), kTrackHeight / 2.0 + 2,
                                kTrackHeight / 2.0 + 2);
    }
}
