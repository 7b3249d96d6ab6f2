/*
 * Shows one notice at a time in a label laid over the bottom of the window. showMessage() sets
 * text and colours, places and shows the label, starts the timer and announces the text. The
 * notice ends when the timer fires or when the followed navigator puts another screen on top.
 */
#include "ui/brief_messages.h"

#include "ui/navigator.h"

#include <QAccessible>
#include <QEvent>

BriefMessages::BriefMessages(QWidget* window)
    : QLabel(window)
    , m_announcer([](QAccessibleEvent& event) { QAccessible::updateAccessibility(&event); }) {
    setObjectName(QStringLiteral("briefMessage"));
    setTextFormat(Qt::PlainText); // messages may carry server or entry text
    setWordWrap(true);
    setMargin(12);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Message"));
    hide();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    window->installEventFilter(this);
}

void BriefMessages::followScreens(const Navigator& navigator) {
    m_navigator = &navigator;
    connect(&navigator, &QStackedWidget::currentChanged, this, &BriefMessages::dismissIfCovered);
}

void BriefMessages::setAnnouncer(Announcer announcer) {
    m_announcer = std::move(announcer);
}

void BriefMessages::showMessage(const QString& text, BriefTone tone, int durationMs) {
    setText(text);
    setAccessibleName(text);
    setAccessibleDescription(text);
    m_shownOver = m_navigator ? m_navigator->top() : nullptr;
    QPalette colours = palette();
    // Read from the window, since this label's own palette still holds the last message's colours
    // and inverting those would undo the effect.
    const QPalette base = parentWidget()->palette();
    switch (tone) {
    case BriefTone::Error:
        colours.setColor(QPalette::Window, QColor(0xC6, 0x28, 0x28));
        colours.setColor(QPalette::WindowText, Qt::white);
        break;
    case BriefTone::Success:
        colours.setColor(QPalette::Window, QColor(0x2E, 0x7D, 0x32));
        colours.setColor(QPalette::WindowText, Qt::white);
        break;
    case BriefTone::Plain:
        // An inverse surface, as desktop snack bars do, so it stands out in both themes.
        colours.setColor(QPalette::Window, base.color(QPalette::WindowText));
        colours.setColor(QPalette::WindowText, base.color(QPalette::Window));
        break;
    }
    setPalette(colours);
    place();
    show();
    raise();
    // Starting a running timer restarts it, so a replacing message gets its full duration.
    m_timer.start(durationMs);
    announce();
}

void BriefMessages::announce() {
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    m_announcer(nameChanged);
    QAccessibleEvent alert(this, QAccessible::Alert);
    m_announcer(alert);
}

// m_shownOver turns null if its screen is deleted, which also counts as a change once another
// screen is on top.
void BriefMessages::dismissIfCovered() {
    if (isVisible() && m_navigator && m_navigator->top() != m_shownOver) {
        m_timer.stop();
        hide();
    }
}

bool BriefMessages::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}

// The width is fixed before adjustSize(), so the height fits the wrapped text. A 400 pixel window
// gives a label 368 wide at x = 16.
void BriefMessages::place() {
    const QWidget* window = parentWidget();
    const int width = window->width() - 32;
    setFixedWidth(qMax(width, 100));
    adjustSize();
    move(16, window->height() - height() - 16);
}
