/*
 * Shows a centred column of icon, headline, hint and arrow when a list has nothing in it.
 * showFor() picks the wording for an empty search or an empty day and hides the hint and arrow in
 * a search. Both it and changeEvent() end in paintIcons(), since the pixmaps have their colours
 * baked in and must be rendered again when the state or palette changes.
 */
#include "ui/home/home_empty_state.h"

#include "ui/home/home_colors.h"
#include "ui/icons.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

using icons::Glyph;

HomeEmptyState::HomeEmptyState(QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_headline(new QLabel(this))
    , m_hint(new QLabel(QStringLiteral("Tap a button below to capture a thought or task."), this))
    , m_arrow(new QLabel(this)) {
    setObjectName(QStringLiteral("emptyState"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    for (QLabel* label : {m_icon, m_headline, m_hint, m_arrow}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    layout->addStretch();
    QFont headlineFont = m_headline->font();
    headlineFont.setPointSizeF(headlineFont.pointSizeF() * 1.3);
    headlineFont.setBold(true);
    m_headline->setFont(headlineFont);
    // The headline label starts without text and the icons without pixmaps, so the empty-day state
    // is applied before anyone can ask for it.
    showFor(false);
}

void HomeEmptyState::showFor(bool isSearching) {
    m_isSearching = isSearching;
    m_headline->setText(isSearching ? QStringLiteral("No matching entries found.")
                                    : QStringLiteral("Your day is a blank canvas."));
    m_hint->setVisible(!isSearching);
    m_arrow->setVisible(!isSearching);
    setAccessibleName(m_headline->text());
    paintIcons();
}

QString HomeEmptyState::headline() const {
    return m_headline->text();
}

QString HomeEmptyState::hint() const {
    // isVisibleTo() ignores whether this widget itself is on screen, so the answer also holds on a
    // hidden page, where isVisible() would be false.
    return m_hint->isVisibleTo(this) ? m_hint->text() : QString();
}

void HomeEmptyState::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintIcons();
}

void HomeEmptyState::paintIcons() {
    const HomeColors colors = HomeColors::from(palette());
    QColor muted = colors.primary;
    muted.setAlphaF(0.7f);
    m_icon->setPixmap(icons::icon(m_isSearching ? Glyph::SearchOff : Glyph::Sparkle,
                                  m_isSearching ? colors.grey : muted)
                          .pixmap(72, 72));
    m_arrow->setPixmap(icons::icon(Glyph::DoubleDown, colors.grey).pixmap(32, 32));
}
