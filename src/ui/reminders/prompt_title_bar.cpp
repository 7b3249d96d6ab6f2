/*
 * Lays out the bar with a centred title, three icon buttons and a menu, and passes each click on
 * as a signal of its own without acting on it. The owner pushes the state to show through
 * showState(). The icons are drawn in the palette's text colour, so they are made again after a
 * state or palette change.
 */
#include "ui/reminders/prompt_title_bar.h"

#include "ui/common/menu_tool_button.h"
#include "ui/common/screen_parts.h"
#include "ui/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

using icons::Glyph;

PromptTitleBar::PromptTitleBar(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("promptTitleBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    setFrameShape(QFrame::NoFrame);

    m_title = screenparts::titleLabel(QStringLiteral("Jotvale"), 1.35, this);

    m_clutter = makeButton(QStringLiteral("Show Cluttered Reminders"));
    m_today = makeButton(QStringLiteral("Back to Dashboard & Show All"));
    m_sync = makeButton(QStringLiteral("Sync with Server"));
    m_more = new MenuToolButton(this);
    screenparts::setUpIconButton(*m_more, QStringLiteral("More Options"), 22);
    m_menu = new QMenu(this);
    // Holds the place until showState() supplies the real label.
    m_appInfo = m_menu->addAction(QStringLiteral("App Info ()"));
    m_back = m_menu->addAction(QStringLiteral("Back to Dashboard"));
    m_more->setMenu(m_menu);
    // Hides the small arrow Qt adds to a tool button that has a menu.
    m_more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));

    auto* actions = new QWidget(this);
    auto* actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(2);
    for (QToolButton* button : {m_clutter, m_today, m_sync, m_more})
        actionsLayout->addWidget(button);
    // As wide as the actions, so the title sits in the middle of the bar.
    auto* balance = new QWidget(this);
    // Measured only after the four buttons are in the layout; earlier the hint would be too narrow
    // and the title off centre.
    balance->setFixedWidth(actions->sizeHint().width());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(balance);
    layout->addWidget(m_title, 1);
    layout->addWidget(actions);

    connect(m_clutter, &QToolButton::clicked, this, &PromptTitleBar::clutterPressed);
    connect(m_today, &QToolButton::clicked, this, &PromptTitleBar::todayPressed);
    connect(m_sync, &QToolButton::clicked, this, &PromptTitleBar::syncPressed);
    connect(m_appInfo, &QAction::triggered, this, &PromptTitleBar::appInfoChosen);
    connect(m_back, &QAction::triggered, this, &PromptTitleBar::backChosen);
    paintIcons();
}

QToolButton* PromptTitleBar::makeButton(const QString& tooltip) {
    return screenparts::iconButton(tooltip, 22, this);
}

void PromptTitleBar::showState(bool showCluttered, const QString& clutterTip,
                               const QString& appInfoLabel) {
    // Kept, because a later palette change repaints the icons without a call to showState().
    m_showCluttered = showCluttered;
    m_clutter->setToolTip(clutterTip);
    // The button shows only an icon, so screen readers need the changing text as its name.
    m_clutter->setAccessibleName(clutterTip);
    m_appInfo->setText(appInfoLabel);
    paintIcons();
}

void PromptTitleBar::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // A palette change may arrive before the buttons exist. m_more is created last of the four, so
    // once it is set paintIcons() can use them all.
    if (event->type() == QEvent::PaletteChange && m_more)
        paintIcons();
}

void PromptTitleBar::paintIcons() {
    const QColor text = palette().color(QPalette::WindowText);
    // The open eye stands for cluttered reminders being shown, the crossed one for hidden.
    m_clutter->setIcon(icons::icon(m_showCluttered ? Glyph::Eye : Glyph::EyeOff, text));
    m_today->setIcon(icons::icon(Glyph::Today, text));
    m_sync->setIcon(icons::icon(Glyph::Sync, text));
    m_more->setIcon(icons::icon(Glyph::MoreDots, text));
}
