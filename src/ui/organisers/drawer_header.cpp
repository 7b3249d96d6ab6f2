/*
 * Lays out a drawer's heading and keeps its colours in step with the surrounding palette. The
 * constructor builds the labels and then calls recolour(), which changeEvent() repeats on a
 * palette change. The colours are set on the header's own palette, from which its labels and
 * trailing buttons inherit.
 */
#include "ui/organisers/drawer_header.h"

#include "ui/common/palette_colors.h"
#include "ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DrawerHeader::DrawerHeader(Tone tone, const QString& title, const QString& subtitle,
                           QWidget* parent)
    : QFrame(parent)
    , m_tone(tone) {
    // Without this the Window colour that recolour() sets would not be painted.
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 28, 12, 16);
    column->setSpacing(4);
    m_row = new QHBoxLayout;
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    QFont large = m_title->font();
    // Relative to the inherited font: 10 pt gives a 16 pt title, and the subtitle's factor of 0.9
    // gives 9 pt.
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    m_title->setFont(large);
    // The stretch of 1 gives the title the spare width, which pushes widgets from addTrailing() to
    // the right end.
    m_row->addWidget(m_title, 1);
    column->addLayout(m_row);
    if (!subtitle.isEmpty()) {
        m_subtitle = new QLabel(subtitle, this);
        m_subtitle->setTextFormat(Qt::PlainText);
        QFont light = m_subtitle->font();
        light.setPointSizeF(light.pointSizeF() * 0.9);
        light.setWeight(QFont::Light);
        m_subtitle->setFont(light);
        column->addWidget(m_subtitle);
    }
    recolour();
}

void DrawerHeader::addTrailing(QWidget* widget) {
    m_row->addWidget(widget);
}

void DrawerHeader::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        recolour();
}

void DrawerHeader::recolour() {
    // Read from the parent, because this widget's own palette already carries the colours set by
    // an earlier call.
    const QPalette base = parentWidget() ? parentWidget()->palette() : palette();
    const bool dark = palettecolors::isDark(base);
    QColor background;
    QColor text;
    if (m_tone == Tone::Primary) {
        // The theme's own text colour for its primary: white on the light theme's deep teal,
        // dark on the dark theme's pale one.
        background = base.color(QPalette::Highlight);
        text = base.color(QPalette::HighlightedText);
    } else {
        // Background and text change together to stay apart: 30 under 90 when dark, 90 under 10
        // when light.
        background = theme::tone(theme::kSeed, dark ? 30 : 90);
        text = theme::tone(theme::kSeed, dark ? 90 : 10);
    }
    QPalette own = palette();
    own.setColor(QPalette::Window, background);
    own.setColor(QPalette::WindowText, text);
    own.setColor(QPalette::ButtonText, text);
    // Set only when different, since setting a palette is itself a palette change.
    if (own != palette())
        setPalette(own);
}
