/*
 * Draws free play and the thirty-question challenge on one screen from the state of its
 * DailyTriviaController. Clicks in the column call the controller; its changed signal leads to
 * redraw, which sets the visible parts anew from that state, so nothing here needs to know what
 * changed. The widgets are built once and shown or hidden by mode, except the option buttons,
 * which are made again when the options differ from m_shownOptions. A palette change runs the same
 * redraw. On destruction the controller is closed while the asker it was given still exists.
 */
#include "ui/trivia/daily_trivia_screen.h"

#include "ui/common/dialog_asker.h"
#include "ui/icons.h"
#include "ui/navigator.h"
#include "ui/trivia/trivia_cards.h"
#include "ui/trivia/trivia_colors.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Questions and categories come from the controller as bare strings. A label left to detect the
// format itself would render anything that looks like markup instead of showing it.
QLabel* plainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A button shows `text` literally: an "&" in it is not taken as a shortcut marker.
QString literalButtonText(QString text) {
    // For example, "R&B" becomes "R&&B", which the button draws as "R&B".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace

// The asker is made before the controller, which is handed a reference to it; the members are
// declared in that order and must stay so. The first redraw comes last, because it touches widgets
// of the title bar and of the column, which must all exist by then.
DailyTriviaScreen::DailyTriviaScreen(TriviaServices services, Navigator& navigator,
                                     BriefMessages& briefMessages, QWidget* parent)
    : QWidget(parent)
    , m_navigator(navigator)
    , m_asker(std::make_unique<DialogAsker>(this, briefMessages))
    , m_controller(new DailyTriviaController(std::move(services), *m_asker, this)) {
    setObjectName(QStringLiteral("DailyTriviaScreen"));
    setAccessibleName(QStringLiteral("DailyTriviaScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildTitleBar(layout);

    m_body = new QStackedWidget(this);
    auto* progressPage = new QWidget(m_body);
    auto* progressLayout = new QVBoxLayout(progressPage);
    m_progress = new QProgressBar(progressPage);
    // An empty range turns the bar into a moving busy sign, as there is no count to show.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(240);
    m_progress->setAccessibleName(QStringLiteral("Loading"));
    progressLayout->addStretch();
    progressLayout->addWidget(m_progress, 0, Qt::AlignCenter);
    progressLayout->addStretch();
    // This page gets index 0 and the scroll area index 1; redraw selects them by these numbers.
    m_body->addWidget(progressPage);

    auto* scroll = new QScrollArea(m_body);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the controls inside; the area follows
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildColumn());
    m_body->addWidget(scroll);
    layout->addWidget(m_body, 1);

    connect(m_controller, &DailyTriviaController::changed, this, &DailyTriviaScreen::redraw);
    redraw();
}

DailyTriviaScreen::~DailyTriviaScreen() {
    // This has to happen in the destructor's body: m_asker is destroyed right after it, while the
    // controller, a child object, lives on until the QWidget base deletes its children.
    m_controller->close();
}

void DailyTriviaScreen::open() {
    m_controller->open();
}

void DailyTriviaScreen::buildTitleBar(QVBoxLayout* layout) {
    m_titleBar = new QFrame(this);
    // Without this the bar would not paint its Window colour, which redrawTitle changes for the
    // challenge.
    m_titleBar->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(m_titleBar);
    row->setContentsMargins(8, 6, 16, 6);
    m_backButton = new QToolButton(m_titleBar);
    m_backButton->setAccessibleName(QStringLiteral("Back"));
    m_backButton->setToolTip(QStringLiteral("Back"));
    m_backButton->setAutoRaise(true);
    m_backButton->setIconSize(QSize(22, 22));
    connect(m_backButton, &QToolButton::clicked, this, [this] { m_navigator.pop(); });
    m_title = plainLabel(m_titleBar);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    m_title->setFont(titleFont);
    row->addWidget(m_backButton);
    row->addWidget(m_title, 1);
    layout->addWidget(m_titleBar);
}

// Puts the parts of both modes into one column, in the order they appear. Hidden ones take no
// room, so redraw only has to switch visibility. The column is made without a parent and belongs
// to the scroll area once setWidget receives it.
QWidget* DailyTriviaScreen::buildColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(12);

    m_champion = new ChampionCard(column);
    m_statistics = new StatisticsCard(column);
    m_challengeButton = new QPushButton(column);
    m_challengeButton->setMinimumHeight(44);
    m_challengeButton->setIconSize(QSize(20, 20));
    connect(m_challengeButton, &QPushButton::clicked, this,
            [this] { m_controller->tasks().start(m_controller->_startDailyChallenge()); });
    m_divider = new QFrame(column);
    m_divider->setFrameShape(QFrame::HLine);
    m_divider->setFrameShadow(QFrame::Sunken);
    // The casts give the list a single element type, which the loop over different widget classes
    // needs to compile.
    for (QWidget* widget : {static_cast<QWidget*>(m_champion), static_cast<QWidget*>(m_statistics),
                            static_cast<QWidget*>(m_challengeButton), static_cast<QWidget*>(m_divider)})
        layout->addWidget(widget);

    m_challengeHeader = new QWidget(column);
    auto* header = new QHBoxLayout(m_challengeHeader);
    header->setContentsMargins(0, 0, 0, 0);
    m_positionLabel = plainLabel(m_challengeHeader);
    m_positionLabel->setAccessibleName(QStringLiteral("Question number"));
    m_timerIcon = new QLabel(m_challengeHeader);
    m_timerIcon->setAccessibleName(QStringLiteral("Time left"));
    m_secondsLabel = plainLabel(m_challengeHeader);
    m_secondsLabel->setAccessibleName(QStringLiteral("Seconds"));
    QFont headerFont = m_positionLabel->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.1);
    m_positionLabel->setFont(headerFont);
    m_secondsLabel->setFont(headerFont);
    header->addWidget(m_positionLabel);
    header->addStretch();
    header->addWidget(m_timerIcon);
    header->addWidget(m_secondsLabel);
    layout->addWidget(m_challengeHeader);

    m_categoryChip = plainLabel(column);
    m_categoryChip->setAccessibleName(QStringLiteral("Category"));
    m_categoryChip->setContentsMargins(12, 4, 12, 4);
    layout->addWidget(m_categoryChip, 0, Qt::AlignHCenter);

    m_question = plainLabel(column);
    m_question->setAccessibleName(QStringLiteral("Question"));
    m_question->setWordWrap(true);
    m_question->setAlignment(Qt::AlignCenter);
    QFont questionFont = m_question->font();
    questionFont.setPointSizeF(questionFont.pointSizeF() * 1.5);
    questionFont.setBold(true);
    m_question->setFont(questionFont);
    layout->addWidget(m_question);

    m_optionsBox = new QWidget(column);
    m_optionsLayout = new QVBoxLayout(m_optionsBox);
    m_optionsLayout->setContentsMargins(0, 4, 0, 4);
    m_optionsLayout->setSpacing(8);
    layout->addWidget(m_optionsBox);

    m_feedback = plainLabel(column);
    m_feedback->setAccessibleName(QStringLiteral("Feedback"));
    m_feedback->setWordWrap(true);
    m_feedback->setAlignment(Qt::AlignCenter);
    QFont feedbackFont = m_feedback->font();
    feedbackFont.setBold(true);
    feedbackFont.setPointSizeF(feedbackFont.pointSizeF() * 1.15);
    m_feedback->setFont(feedbackFont);
    layout->addWidget(m_feedback);

    m_nextButton = new QPushButton(column);
    m_nextButton->setMinimumHeight(40);
    // This one connection serves both labels of the button: whether a click goes on or submits is
    // decided in the controller, not by the text shown.
    connect(m_nextButton, &QPushButton::clicked, this,
            [this] { m_controller->tasks().start(m_controller->_nextQuestion()); });
    layout->addWidget(m_nextButton, 0, Qt::AlignHCenter);
    layout->addStretch();
    return column;
}

// The layout is the only record of the buttons, so the list is gathered from it on each call. The
// result is a separate list, which lets redrawOptions delete the buttons while walking through it.
QList<QPushButton*> DailyTriviaScreen::optionButtons() const {
    QList<QPushButton*> buttons;
    for (int i = 0; i < m_optionsLayout->count(); ++i)
        if (auto* button = qobject_cast<QPushButton*>(m_optionsLayout->itemAt(i)->widget()))
            buttons.append(button);
    return buttons;
}

// Colours are written into style sheets and icons, so these must be made again for a new palette.
// redraw sets palettes on child widgets only; setting this widget's own from there could bring
// another PaletteChange and so a loop.
void DailyTriviaScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        m_shownOptions.clear(); // the option buttons take the new colours
        redraw();
    }
}

// Takes its content from the controller and its colours from the palette, so it can be run again
// at any time once the widgets exist. Category, question, options and feedback serve both modes;
// the parts above them are switched.
void DailyTriviaScreen::redraw() {
    const DailyTriviaController& c = *m_controller;
    redrawTitle();
    m_body->setCurrentIndex(c.isLoading() ? 0 : 1);

    const bool freePlay = !c.isChallengeMode();
    for (QWidget* widget : {static_cast<QWidget*>(m_champion), static_cast<QWidget*>(m_statistics),
                            static_cast<QWidget*>(m_challengeButton), static_cast<QWidget*>(m_divider)})
        widget->setVisible(freePlay);
    m_challengeHeader->setVisible(!freePlay);
    if (freePlay)
        redrawFreePlayCards();
    else {
        // position() counts from 0, so the first question reads "Question 1 / 30".
        m_positionLabel->setText(QStringLiteral("Question %1 / 30").arg(c.position() + 1));
        m_secondsLabel->setText(QStringLiteral("%1s").arg(c.stopwatch().elapsedSeconds()));
    }

    const TriviaColors colors = TriviaColors::from(palette());
    m_categoryChip->setText(c.category().toUpper());
    m_categoryChip->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px;"
                       " font-weight: bold; letter-spacing: 1px; }")
            .arg(colors.dimmedFill.name(), colors.text.name()));
    // With no category the chip would still show as a small coloured patch, because of its
    // margins.
    m_categoryChip->setVisible(!c.category().isEmpty());
    m_question->setText(c.questionText());
    redrawOptions();

    m_feedback->setVisible(c.isAnswered());
    m_feedback->setText(c.feedback());
    switch (c.feedbackTone()) {
    case FeedbackTone::Right:
        setTextColor(m_feedback, colors.right);
        break;
    case FeedbackTone::Wrong:
        setTextColor(m_feedback, colors.wrong);
        break;
    case FeedbackTone::None:
        // The neutral case sets a colour too, or the label would keep the one from an earlier
        // answer.
        setTextColor(m_feedback, colors.text);
        break;
    }
    redrawNextButton();
}

// Starts from the screen's own palette each time, so leaving the challenge brings back the
// ordinary colours without anything to undo.
void DailyTriviaScreen::redrawTitle() {
    const bool challenge = m_controller->isChallengeMode();
    const QString title =
        challenge ? QStringLiteral("Daily Challenge") : QStringLiteral("Daily Trivia");
    m_title->setText(title);
    m_title->setAccessibleName(title);
    QPalette bar = palette();
    QColor foreground = bar.color(QPalette::WindowText);
    if (challenge) {
        foreground = Qt::white;
        bar.setColor(QPalette::Window, kDeepPurple);
    }
    bar.setColor(QPalette::WindowText, foreground);
    bar.setColor(QPalette::ButtonText, foreground);
    m_titleBar->setPalette(bar);
    m_backButton->setIcon(icons::icon(icons::Glyph::ArrowBack, foreground));
    setTextColor(m_title, foreground);
    // This icon sits in the column and not in the title bar, so it takes the screen's text colour
    // rather than the bar's foreground.
    m_timerIcon->setPixmap(
        icons::icon(icons::Glyph::Timer, palette().color(QPalette::WindowText)).pixmap(20));
}

void DailyTriviaScreen::redrawFreePlayCards() {
    const DailyTriviaController& c = *m_controller;
    m_champion->showLine(c.championLine());
    m_statistics->showCounts(c.correctCount(), c.incorrectCount(), c._winRate());
    const TriviaColors colors = TriviaColors::from(palette());
    const bool completed = c.isCompletedToday();
    const QString text = completed ? QStringLiteral("Challenge Completed Today")
                                   : QStringLiteral("Start 30-Question Challenge");
    m_challengeButton->setText(text);
    m_challengeButton->setAccessibleName(text);
    m_challengeButton->setEnabled(!completed);
    const QColor fill = completed ? colors.grey : colors.purple;
    // In dark mode the purple button gets nearly black ink. The grey of a completed challenge gets
    // white in both modes, as does the purple of light mode.
    const QColor ink = colors.dark && !completed ? QColor(0x21, 0x21, 0x21) : QColor(Qt::white);
    m_challengeButton->setIcon(icons::icon(icons::Glyph::Flag, ink));
    m_challengeButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                       " font-weight: bold; padding: 8px 16px; }")
            .arg(fill.name(), ink.name()));
}

void DailyTriviaScreen::redrawOptions() {
    const DailyTriviaController& c = *m_controller;
    // Unchanged options keep their buttons, and with them the keyboard focus. This also keeps a
    // clicked button alive while its own click is handled, as long as the list stays the same.
    if (c.options() != m_shownOptions) {
        // Deleted at once rather than later: a button leaves the layout as it is destroyed, so the
        // colouring loop below finds only the new ones.
        for (QPushButton* button : optionButtons())
            delete button;
        for (const QString& option : c.options()) {
            auto* button = new QPushButton(literalButtonText(option), m_optionsBox);
            // The accessible name holds the option unaltered, while the visible text may have
            // doubled "&" signs. The colouring below compares this name with the correct answer.
            button->setAccessibleName(option);
            button->setMinimumHeight(44);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            connect(button, &QPushButton::clicked, this,
                    [this, option] { m_controller->_checkAnswer(option); });
            m_optionsLayout->addWidget(button);
            button->show(); // at once, not on the layout's next turn
        }
        m_shownOptions = c.options();
    }
    const TriviaColors colors = TriviaColors::from(palette());
    for (QPushButton* button : optionButtons()) {
        QString style;
        // Once answered, the correct option turns green and the others go dim, whichever was
        // clicked. Before that the style stays empty, which gives the buttons their standard look.
        if (c.isAnswered()) {
            const bool right = button->accessibleName() == c.correctAnswer();
            style = QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                   " border-radius: 8px; padding: 8px; }")
                        .arg(right ? QColor(0x43, 0xA0, 0x47).name() : colors.dimmedFill.name(),
                             right ? QStringLiteral("#ffffff") : colors.dimmedText.name());
        }
        button->setStyleSheet(style);
    }
}

void DailyTriviaScreen::redrawNextButton() {
    const DailyTriviaController& c = *m_controller;
    m_nextButton->setVisible(c.isAnswered());
    const bool submit = c.isSubmitStep();
    const QString text = submit ? QStringLiteral("Submit Score") : QStringLiteral("Next Question");
    m_nextButton->setText(text);
    m_nextButton->setAccessibleName(text);
    m_nextButton->setIcon(icons::icon(submit ? icons::Glyph::Check : icons::Glyph::ArrowForward,
        palette().color(QPalette::ButtonText)));
    // Disabled during a submission, so that a second click cannot start another.
    m_nextButton->setEnabled(!c.isSubmitting());
}
