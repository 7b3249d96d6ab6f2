/*
 * Overlays a screen with a child widget that paints the backdrop and holds the panel. The
 * constructor leaves it hidden; open() fits it to the screen, takes focus and starts the slide,
 * and an event filter on the screen keeps the size matched. Escape and backdrop presses all end in
 * dismiss(), which runs once and schedules deletion. The panel is held by a guarded pointer, so
 * most uses check that it still exists.
 */
#include "ui/organisers/drawer_host.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QShortcut>

#include <algorithm>

namespace {

// Shared by all drawers and read in open(), so a change affects the next one opened.
int g_slideDurationMs = 180;

constexpr int kPreferredWidth = 320;

} // namespace

void DrawerHost::setSlideDuration(int milliseconds) {
    g_slideDurationMs = std::max(0, milliseconds);
}

DrawerHost::DrawerHost(QWidget* screen, Edge edge, QWidget* panel)
    : QWidget(screen)
    , m_screen(screen)
    , m_edge(edge)
    , m_panel(panel) {
    setObjectName(edge == Edge::Left ? QStringLiteral("LeftDrawer") : QStringLiteral("RightDrawer"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(panel->accessibleName());
    m_panel->setParent(this);
    m_panel->setAutoFillBackground(true);
    m_panel->setBackgroundRole(QPalette::Window);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &DrawerHost::dismiss);
    m_screen->installEventFilter(this);
    fitToScreen();
    // An explicit hide keeps the drawer from appearing along with its screen when that is shown
    // later.
    hide();
}

QRect DrawerHost::panelRect() const {
    // At most 320 wide and otherwise 85% of the drawer: a width of 1000 gives 320, a width of 300
    // gives 255. The inner max keeps at least one pixel when the width is 0.
    const int width = std::min(kPreferredWidth, std::max(1, this->width() * 85 / 100));
    const int x = m_edge == Edge::Left ? 0 : this->width() - width;
    return QRect(x, 0, width, height());
}

void DrawerHost::fitToScreen() {
    setGeometry(m_screen->rect());
    // A running slide is writing the panel's position, so the panel's geometry is left alone until
    // it ends.
    if (m_panel && (!m_slide || m_slide->state() != QAbstractAnimation::Running))
        m_panel->setGeometry(panelRect());
}

void DrawerHost::open() {
    fitToScreen();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
    const QRect target = panelRect();
    if (g_slideDurationMs == 0) {
        m_panel->setGeometry(target);
        return;
    }
    // Just outside the drawer's edge: for a width of 1000 and a panel of 320, x starts at -320 on
    // the left, or at 1000 on the right and ends at 680.
    const int hiddenX = m_edge == Edge::Left ? -target.width() : width();
    m_panel->setGeometry(target.translated(hiddenX - target.x(), 0));
    m_slide = new QPropertyAnimation(m_panel, "pos", this);
    m_slide->setDuration(g_slideDurationMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    m_slide->setStartValue(m_panel->pos());
    m_slide->setEndValue(target.topLeft());
    m_slide->start();
}

void DrawerHost::dismiss() {
    if (m_dismissed)
        return;
    // Set before anything else, so that a call arriving from the panel's close event or a receiver
    // of dismissed() returns at once.
    m_dismissed = true;
    m_screen->removeEventFilter(this);
    if (m_slide)
        m_slide->stop();
    hide();
    // The panel's close event stops its work at once; the widgets go on the next turn of the
    // event loop, since this may run inside one of the panel's own clicks.
    if (m_panel)
        m_panel->close();
    emit dismissed();
    deleteLater();
}

bool DrawerHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_screen && event->type() == QEvent::Resize)
        fitToScreen();
    // The base result lets the screen handle its own resize as well.
    return QWidget::eventFilter(watched, event);
}

void DrawerHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

void DrawerHost::keyPressEvent(QKeyEvent* event) {
    // Escape that reached the drawer without its shortcut (no active window to match it in).
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A child's Tab passes up through its parents to this override, which keeps focus inside the
// drawer.
bool DrawerHost::focusNextPrevChild(bool next) {
    // The drawer and its controls, in the window's focus order; the screen beneath waits.
    QList<QWidget*> stops;
    QWidget* widget = this;
    do {
        const bool reachable = widget->isEnabled() && widget->isVisible() &&
                               (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
        if (reachable && (widget == this || isAncestorOf(widget)))
            stops.append(widget);
        widget = widget->nextInFocusChain();
    } while (widget && widget != this);
    if (stops.isEmpty())
        return QWidget::focusNextPrevChild(next);
    const int at = static_cast<int>(stops.indexOf(QApplication::focusWidget()));
    const int count = static_cast<int>(stops.size());
    // Adding count - 1 steps back without going negative: of 3 stops, Shift+Tab from 0 goes to (0
    // + 2) % 3 = 2. If focus is on none of them, the first stop is taken.
    const int to = at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void DrawerHost::mousePressEvent(QMouseEvent* event) {
    // A press that no control of the panel took: on the backdrop it closes the drawer.
    if (!m_panel || !m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
    // Accepted in both cases, so the press does not travel on to the screen beneath.
    event->accept();
}
