/*
 * Shows one reminder as a card and turns each action on it into a signal that carries the
 * reminder's id. The card takes its contents from the record once, in the constructor, and changes
 * nothing in the record, so later changes to it do not reach the card. Only the icons are painted
 * again, when the palette changes.
 */
#include "ui/reminders/prompt_card.h"

#include "reminders/reminder_rules.h"
#include "store/encodings.h"
#include "ui/common/palette_colors.h"
#include "ui/common/screen_parts.h"
#include "ui/common/toggle_switch.h"
#include "ui/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

using icons::Glyph;

PromptCard::PromptCard(const ReminderRecord& record, QWidget* parent)
    : QFrame(parent)
    , m_id(record.id)
    , m_cluttered(encodings::isCluttered(record.syncFlags.value_or(QString()))) {
    setObjectName(QStringLiteral("promptCard"));
    setFrameShape(QFrame::StyledPanel);
    // Tab can reach the card, but a click does not give it the focus.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // The card opens the reminder, so it is named by it; blank titles still get a name.
    setAccessibleName(record.title.trimmed().isEmpty() ? QStringLiteral("Reminder") : record.title);
    setAccessibleDescription(reminders::_formatRuleSubtitle(record));

    m_clutter = screenparts::iconButton(m_cluttered ? QStringLiteral("Unmark Cluttered")
                                                    : QStringLiteral("Mark as Cluttered"),
                                        20, this);
    m_delete = screenparts::iconButton(QStringLiteral("Delete Reminder"), 20, this);

    m_title = new QLabel(record.title, this);
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_subtitle = new QLabel(reminders::_formatRuleSubtitle(record), this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);

    m_switch = new ToggleSwitch(this);
    m_switch->setAccessibleName(QStringLiteral("Active"));
    m_switch->setToolTip(QStringLiteral("Active"));
    m_switch->setChecked(record.isActive);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 10, 6);
    layout->setSpacing(4);
    layout->addWidget(m_clutter);
    layout->addWidget(m_delete);
    layout->addLayout(texts, 1);
    layout->addWidget(m_switch);

    connect(m_clutter, &QToolButton::clicked, this, [this] { emit clutterPressed(m_id); });
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deletePressed(m_id); });
    connect(m_switch, &ToggleSwitch::clicked, this,
            [this](bool checked) { emit activeToggled(m_id, checked); });
    paintIcons();
}

// Opens on release of the left button, and only if the pointer is still over the card, so a press
// can be called off by dragging away. The labels let mouse events through to the card, while the
// buttons take their own, so a click on those does not open the reminder.
void PromptCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit opened(m_id);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

// Key_Return is the main key and Key_Enter the one on the keypad. Other keys go on to the base
// class.
void PromptCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit opened(m_id);
        return;
    }
    QFrame::keyPressEvent(event);
}

void PromptCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // The palette can change while the constructor is still running. m_delete is set after
    // m_clutter, so once it is non-null both buttons that paintIcons uses exist.
    if (event->type() == QEvent::PaletteChange && m_delete)
        paintIcons();
}

void PromptCard::paintIcons() {
    const QPalette& colours = palette();
    // An open eye marks a cluttered reminder, a crossed one a normal reminder.
    m_clutter->setIcon(
        icons::icon(m_cluttered ? Glyph::Eye : Glyph::EyeOff, colours.color(QPalette::WindowText)));
    m_delete->setIcon(icons::icon(Glyph::Bin, palettecolors::error(colours)));
}
