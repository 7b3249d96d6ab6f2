/*
 * Draws the reminders screen from the state its controller holds and turns clicks into controller
 * calls. The constructor builds the widgets, connects them and draws once; loading waits for
 * open(). After that the controller's `changed` signal leads to redraw(), which picks the
 * progress, list or empty page and rebuilds the cards when the records they show differ. Cards are
 * made in batches as the scroll bar nears its end. In the other direction, the controller calls
 * editPrompt() and closeScreen() here.
 */
#include "ui/reminders/prompt_settings_screen.h"

#include "platform/app_info.h"
#include "ui/common/dialog_asker.h"
#include "ui/common/screen_parts.h"
#include "ui/icons.h"
#include "ui/navigator.h"
#include "ui/reminders/prompt_calendar.h"
#include "ui/reminders/prompt_card.h"
#include "ui/reminders/prompt_title_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using icons::Glyph;

namespace {

// Filled by position, so the order must follow PromptSettingsServices.
PromptSettingsServices servicesFrom(const PromptSettingsContext& context) {
    return PromptSettingsServices{context.cQ, context.journalService, context.notificationService,
                                  context.clock, context.appInfo};
}

// The cards made at once; the rest follow as the list is scrolled towards its end, so a long
// list opens without a widget per reminder.
constexpr qsizetype kFirstCards = 60;
// With 150 records, the cards made number 60, then 100, 140 and finally 150.
constexpr qsizetype kMoreCards = 40;

// Whether two records draw the same card: everything the card shows, and everything its rule's
// wording is made from, is equal. Compared field by field, so no wording is formatted for it.
bool drawsSameCard(const ReminderRecord& a, const ReminderRecord& b) {
    // A missing syncFlags equals an empty one. The id counts too, because the card's signals send
    // it to the controller. A field newly shown on the card must be added here, or redrawCards()
    // would keep the outdated card.
    return a.id == b.id && a.title == b.title && a.isActive == b.isActive &&
           a.syncFlags.value_or(QString()) == b.syncFlags.value_or(QString()) && a.rule == b.rule &&
           a.hour == b.hour && a.minute == b.minute && a.year == b.year && a.month == b.month &&
           a.day == b.day && a.weekdays == b.weekdays && a.weekday == b.weekday &&
           a.shiftToFriday == b.shiftToFriday;
}

// Order matters, and lists of different length are unequal. Two empty lists are equal, so a first
// draw without records leaves the layout alone.
bool drawSameCards(const QList<ReminderRecord>& a, const QList<ReminderRecord>& b) {
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), drawsSameCard);
}

} // namespace

PromptSettingsScreen::PromptSettingsScreen(PromptSettingsContext context,
                                           PromptSettingsParameters parameters, QWidget* parent)
    : QWidget(parent)
    , m_context(std::move(context)) {
    setObjectName(QStringLiteral("PromptSettingsScreen"));
    setAccessibleName(QStringLiteral("Reminders"));
    // Made before the controller, which is given a reference to it.
    m_asker = std::make_unique<DialogAsker>(this, m_context.briefMessages);
    m_controller = new PromptSettingsController(servicesFrom(m_context), std::move(parameters),
                                                *m_asker, *this, this);
    m_titleBar = new PromptTitleBar(this);
    m_calendar = new PromptCalendar(*m_controller, m_context.clock, this);

    m_header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(16, 4, 12, 4);
    m_headerLabel = new QLabel(m_header);
    m_headerLabel->setTextFormat(Qt::PlainText);
    QFont headerFont = m_headerLabel->font();
    headerFont.setBold(true);
    m_headerLabel->setFont(headerFont);
    m_showAll = new QPushButton(QStringLiteral("Show All"), m_header);
    m_showAll->setFlat(true);
    headerLayout->addWidget(m_headerLabel, 1);
    headerLayout->addWidget(m_showAll);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_calendar);
    layout->addWidget(m_header);
    layout->addWidget(buildBody(), 1);
    layout->addWidget(screenparts::divider(this));
    layout->addWidget(buildBottomBar());

    connectControls();
    // Nothing has signalled a change yet, so the first draw is made directly. It touches the title
    // bar, calendar, header and body, so all of them must exist by now.
    redraw();
}

// Closes the controller while the members are still whole: m_asker is destroyed right after this
// body, and child widgets only later, in the QWidget destructor. The screenClosed handler may have
// closed it already, so close() has to bear a second call.
PromptSettingsScreen::~PromptSettingsScreen() {
    m_controller->close();
}

void PromptSettingsScreen::open() {
    m_controller->open();
}

QWidget* PromptSettingsScreen::buildBody() {
    m_body = new QStackedWidget(this);

    m_progressPage = new QWidget(m_body);
    m_progress = new QProgressBar(m_progressPage);
    // An empty range makes the bar a busy indicator without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(240);
    m_progress->setAccessibleName(QStringLiteral("Loading"));
    auto* progressLayout = new QVBoxLayout(m_progressPage);
    progressLayout->addWidget(m_progress, 0, Qt::AlignCenter);

    auto* scroll = new QScrollArea(m_body);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the controls inside; the area follows
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listPage = scroll;
    m_cardsScroll = scroll;
    QScrollBar* bar = scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &PromptSettingsScreen::addCardsNearTheEnd);
    // The range changes when new cards are laid out or the window is resized, without any
    // scrolling. Checking again then keeps adding batches until the cards reach well past the
    // viewport or run out.
    connect(bar, &QScrollBar::rangeChanged, this, &PromptSettingsScreen::addCardsNearTheEnd);
    auto* cardsHolder = new QWidget(scroll);
    m_cardsLayout = new QVBoxLayout(cardsHolder);
    m_cardsLayout->setContentsMargins(12, 6, 12, 6);
    m_cardsLayout->setSpacing(6);
    // The stretch stays the last item and pushes a short list to the top; addCards() inserts in
    // front of it.
    m_cardsLayout->addStretch(1);
    scroll->setWidget(cardsHolder);

    m_emptyPage = new QWidget(m_body);
    m_emptyIcon = new QLabel(m_emptyPage);
    m_emptyIcon->setAccessibleName(QStringLiteral("No reminders"));
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    m_emptyLabel = new QLabel(m_emptyPage);
    m_emptyLabel->setTextFormat(Qt::PlainText);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    auto* emptyLayout = new QVBoxLayout(m_emptyPage);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(m_emptyIcon);
    emptyLayout->addWidget(m_emptyLabel);
    emptyLayout->addStretch(1);
    // The colour is drawn into the pixmap, so a new palette needs a new pixmap; hence a function
    // that can be run again.
    icons::followPalette(m_emptyIcon, [this] {
        QColor muted = palette().color(QPalette::WindowText);
        muted.setAlphaF(0.45f);
        m_emptyIcon->setPixmap(icons::icon(Glyph::BellOff, muted).pixmap(QSize(56, 56)));
    });

    // A stacked widget shows the first page added until told otherwise, here the progress page.
    m_body->addWidget(m_progressPage);
    m_body->addWidget(m_listPage);
    m_body->addWidget(m_emptyPage);
    return m_body;
}

QWidget* PromptSettingsScreen::buildBottomBar() {
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 8, 12, 8);
    m_journal = new QPushButton(QStringLiteral("Journal"), bar);
    m_tasks = new QPushButton(QStringLiteral("Tasks"), bar);
    m_add = new QPushButton(QStringLiteral("+ Reminders"), bar);
    for (QPushButton* button : {m_journal, m_tasks, m_add})
        layout->addWidget(button, 1);
    icons::followPalette(bar, [this] {
        const QColor text = palette().color(QPalette::ButtonText);
        m_journal->setIcon(icons::icon(Glyph::Note, text));
        m_tasks->setIcon(icons::icon(Glyph::CheckBox, text));
        m_add->setIcon(icons::icon(Glyph::Bell, text));
    });
    return bar;
}

void PromptSettingsScreen::connectControls() {
    PromptSettingsController* c = m_controller;
    // The navigator deletes a closed screen only later; work still waiting must not act on it.
    connect(&m_context.navigator, &Navigator::screenClosed, c, [this, c](QWidget* screen) {
        // The signal also reports other screens, whose closing must not stop this controller.
        if (screen == this)
            c->close();
    });
    connect(c, &PromptSettingsController::changed, this, &PromptSettingsScreen::redraw);

    // The controller is the context object of these connections, so they end with it and the
    // captured `c` cannot dangle.
    connect(m_titleBar, &PromptTitleBar::clutterPressed, c, [c] { c->toggleShowCluttered(); });
    connect(m_titleBar, &PromptTitleBar::todayPressed, c,
            [c] { c->pressBackToDashboardAndShowAll(); });
    // A click handler cannot wait for the sync to finish, so the work is handed to
    // startInBackground(). Adding a reminder and the card actions go the same way.
    connect(m_titleBar, &PromptTitleBar::syncPressed, c,
            [c] { c->startInBackground(c->_manualSync()); });
    connect(m_titleBar, &PromptTitleBar::appInfoChosen, this, &PromptSettingsScreen::showAbout);
    connect(m_titleBar, &PromptTitleBar::backChosen, c, [c] { c->pressBackToDashboard(); });
    connect(m_showAll, &QPushButton::clicked, c, [c] { c->showAll(); });
    connect(m_journal, &QPushButton::clicked, c, [c] { c->pressJournal(); });
    connect(m_tasks, &QPushButton::clicked, c, [c] { c->pressTasks(); });
    connect(m_add, &QPushButton::clicked, c, [c] { c->startInBackground(c->addPrompt()); });
}

void PromptSettingsScreen::redraw() {
    const PromptSettingsController& c = *m_controller;
    m_titleBar->showState(c.showCluttered(), c.clutterFilterTip(), c.appInfoLabel());
    m_calendar->refresh();
    // No header text means the list is not narrowed, and the whole row, including "Show All", is
    // hidden.
    const std::optional<QString> header = c.headerText();
    m_header->setVisible(header.has_value());
    m_headerLabel->setText(header.value_or(QString()));

    // Returns before touching the cards: they and m_shownRecords survive a reload, so if the same
    // records come back nothing is rebuilt.
    if (c.isLoading()) {
        m_body->setCurrentWidget(m_progressPage);
        return;
    }
    const QList<ReminderRecord> visible = c.visibleReminders();
    if (visible.isEmpty()) {
        m_emptyLabel->setText(c.emptyText());
        m_body->setCurrentWidget(m_emptyPage);
        // Passing the empty list drops the old cards and empties m_shownRecords, so the next
        // records to appear are built afresh.
        redrawCards(visible);
        return;
    }
    redrawCards(visible);
    m_body->setCurrentWidget(m_listPage);
}

// Compares all the records, not just those with a card: with 60 cards made, a change to the 200th
// still rebuilds. There is no update of a single card; any difference starts again from the first
// batch.
void PromptSettingsScreen::redrawCards(const QList<ReminderRecord>& visible) {
    if (drawSameCards(visible, m_shownRecords))
        return;
    m_shownRecords = visible;
    // A card may be the one whose click led here, so it goes only once its signal has returned.
    for (PromptCard* card : std::as_const(m_cards)) {
        // Leaving the layout does not hide a widget, and deleteLater() acts only back in the event
        // loop, so the card is hidden at once.
        m_cardsLayout->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    // Must be empty before addCards(), which takes the size of m_cards as the index of the next
    // record.
    m_cards.clear();
    addCards(kFirstCards);
}

void PromptSettingsScreen::addCards(qsizetype count) {
    PromptSettingsController* c = m_controller;
    QWidget* holder = m_cardsLayout->parentWidget();
    // Fixed before the loop, since m_cards grows inside it. With 150 records, 140 cards and a
    // count of 40, the end is min(150, 180) = 150, so 10 cards are made.
    const qsizetype end = std::min(m_shownRecords.size(), m_cards.size() + count);
    for (qsizetype i = m_cards.size(); i < end; ++i) {
        auto* card = new PromptCard(m_shownRecords.at(i), holder);
        // The handlers pass on the id rather than a list position, which could shift when the list
        // changes.
        connect(card, &PromptCard::clutterPressed, c,
                [c](const QString& id) { c->startInBackground(c->toggleClutteredFlag(id)); });
        connect(card, &PromptCard::deletePressed, c,
                [c](const QString& id) { c->startInBackground(c->confirmDelete(id)); });
        connect(card, &PromptCard::activeToggled, c, [c](const QString& id, bool isActive) {
            c->startInBackground(c->togglePromptActive(id, isActive));
        });
        connect(card, &PromptCard::opened, c,
                [c](const QString& id) { c->startInBackground(c->editPrompt(id)); });
        // One before the end, in front of the stretch, which keeps the cards in record order.
        m_cardsLayout->insertWidget(m_cardsLayout->count() - 1, card);
        m_cards.append(card);
    }
}

void PromptSettingsScreen::addCardsNearTheEnd() {
    if (m_cards.size() >= m_shownRecords.size())
        return;
    // With a maximum of 5000, a value of 4500 and a viewport 600 high, 500 pixels remain and a
    // batch is added; at 4000 it is not. When the cards do not fill the viewport the maximum is 0,
    // which also adds one.
    const QScrollBar* bar = m_cardsScroll->verticalScrollBar();
    // Within a page of the end: the next cards are made before they can come into view.
    if (bar->maximum() - bar->value() <= m_cardsScroll->viewport()->height())
        addCards(kMoreCards);
}

QList<PromptCard*> PromptSettingsScreen::cards() const {
    return m_cards;
}

QWidget* PromptSettingsScreen::bodyShown() const {
    return m_body->currentWidget();
}

void PromptSettingsScreen::showAbout() {
    QMessageBox::about(this, QStringLiteral("Jotvale"),
                       QStringLiteral("Jotvale\n") + m_controller->versionText());
}

// Without an opener nothing can be saved, so the answer is false. The index counts in reminders(),
// not in the visible list; with none, or one out of range, `existing` stays empty and the editor
// opens for a new reminder.
QCoro::Task<bool> PromptSettingsScreen::editPrompt(std::optional<qsizetype> editIndex) {
    if (!m_context.openEditor)
        co_return false;
    std::optional<ReminderRecord> existing;
    const QList<ReminderRecord>& list = m_controller->reminders();
    // Copies the record, so a list that changes while the editor is open does not affect it.
    if (editIndex && *editIndex >= 0 && *editIndex < list.size())
        existing = list.at(*editIndex);
    auto opening = m_context.openEditor(this, existing, m_controller->dialogInitialDay());
    const bool saved = co_await opening;
    co_return saved;
}

// pop() acts on the top screen, so the call is ignored when another screen lies above or this one
// is already gone from the stack. No result is sent as an invalid QVariant, distinct from an empty
// string.
void PromptSettingsScreen::closeScreen(std::optional<QString> result) {
    if (m_context.navigator.top() != this)
        return;
    m_context.navigator.pop(result ? QVariant(*result) : QVariant());
}
