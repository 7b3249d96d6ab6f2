/*
 * Draws a row of three buttons from two inputs, the type filter and the overdue flag. showState
 * stores the filter, sets the texts and the dot's visibility, then calls restyle and placeDot.
 * restyle reads only the stored filter and the palette, so a palette change can be answered
 * without a new showState. The dot lies outside the layout and is moved by hand when the bar is
 * resized. Clicks leave as signals and do not change the filter here.
 */
#include "ui/home/home_bottom_bar.h"

#include "ui/home/home_colors.h"
#include "ui/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using icons::Glyph;

namespace {

constexpr int kDotSize = 10;

// `text` also colours the focus border. HexArgb keeps the alpha of a pale fill, which the plain
// #rrggbb form would drop.
QString buttonStyle(const QColor& fill, const QColor& text) {
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: "
                          "10px; padding: 10px; font-weight: bold; }"
                          "QPushButton:focus { border: 2px solid %2; }")
        .arg(fill.name(QColor::HexArgb), text.name(QColor::HexArgb));
}

// Lowers only the alpha, so the bar behind shows through; a dark theme gets the stronger 0.25.
QColor pale(const QColor& strong, bool dark) {
    QColor color = strong;
    color.setAlphaF(dark ? 0.25f : 0.15f);
    return color;
}

} // namespace

HomeBottomBar::HomeBottomBar(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("homeBottomBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->setSpacing(10);
    m_journal = new QPushButton(this);
    m_tasks = new QPushButton(this);
    m_reminders = new QPushButton(QStringLiteral("Reminders"), this);
    for (QPushButton* button : {m_journal, m_tasks, m_reminders}) {
        button->setIconSize(QSize(20, 20));
        button->setAutoDefault(false);
        layout->addWidget(button, 1);
    }
    // The dot is made last. placeDot and changeEvent test it for null, since events can arrive
    // during construction, and once it exists the buttons do too.
    m_overdueDot = new QLabel(this);
    m_overdueDot->setObjectName(QStringLiteral("overdueDot"));
    m_overdueDot->setAccessibleName(QStringLiteral("Overdue tasks"));
    m_overdueDot->setFixedSize(kDotSize, kDotSize);
    m_overdueDot->setVisible(false);
    connect(m_journal, &QPushButton::clicked, this, &HomeBottomBar::journalPressed);
    connect(m_tasks, &QPushButton::clicked, this, &HomeBottomBar::tasksPressed);
    connect(m_reminders, &QPushButton::clicked, this, &HomeBottomBar::remindersPressed);
    showState(m_typeFilter, false);
}

void HomeBottomBar::showState(TypeFilter typeFilter, bool hasOverdueTasks) {
    m_typeFilter = typeFilter;
    const bool journalActive = typeFilter == TypeFilter::Journal;
    const bool tasksActive = typeFilter == TypeFilter::Tasks;
    m_journal->setText(journalActive ? QStringLiteral("+ Journal") : QStringLiteral("Journal"));
    m_tasks->setText(tasksActive ? QStringLiteral("+ Tasks") : QStringLiteral("Tasks"));
    m_overdueDot->setVisible(hasOverdueTasks);
    restyle();
    placeDot();
}

void HomeBottomBar::restyle() {
    const HomeColors colors = HomeColors::from(palette());
    const bool journalActive = m_typeFilter == TypeFilter::Journal;
    const bool tasksActive = m_typeFilter == TypeFilter::Tasks;
    m_journal->setStyleSheet(journalActive ? buttonStyle(colors.primary, colors.onPrimary)
                                           : buttonStyle(pale(colors.primary, colors.dark),
                                                         colors.primary));
    m_tasks->setStyleSheet(tasksActive ? buttonStyle(colors.orange, Qt::white)
                                       : buttonStyle(pale(colors.orange, colors.dark),
                                                     colors.orange));
    // On a dark theme the purple is lightened so that the text stands out from the dark fill; the
    // icon below takes the same shade.
    m_reminders->setStyleSheet(buttonStyle(pale(colors.purple, colors.dark),
                                           colors.dark ? colors.purple.lighter(170)
                                                       : colors.purple));
    m_journal->setIcon(icons::icon(Glyph::Note, journalActive ? colors.onPrimary : colors.primary));
    m_tasks->setIcon(icons::icon(Glyph::CheckBox, tasksActive ? Qt::white : colors.orange));
    m_reminders->setIcon(
        icons::icon(Glyph::Bell, colors.dark ? colors.purple.lighter(170) : colors.purple));
    // Half the size as radius, 10 / 2 = 5, makes the square label a circle.
    m_overdueDot->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; border: 1px solid white;")
                                    .arg(colors.orange.name())
                                    .arg(kDotSize / 2));
}

void HomeBottomBar::placeDot() {
    if (!m_overdueDot)
        return;
    // right() is the last pixel inside: a button at x 100 and 120 wide gives 219, so the dot
    // starts at 205 and ends at 214.
    const QRect tasks = m_tasks->geometry();
    m_overdueDot->move(tasks.right() - kDotSize - 4, tasks.top() + 4);
    m_overdueDot->raise();
}

void HomeBottomBar::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_overdueDot)
        restyle();
}

void HomeBottomBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeDot();
}
