/*
 * Walks a window by pressing Tab as a user would, and reports which controls are reached, where
 * the focus gets stuck and what has no accessible name. expectUsableByKeyboard combines the two
 * searches: walkFocusChain follows the real keyboard focus, while unnamedControls goes through the
 * accessibility tree and so also covers things that take no focus. The window is activated before
 * any key is sent, because Qt has no focus widget without an active window. Problems are reported
 * as non-fatal test failures, so one run can show several.
 */
#include "ui/accessibility/keyboard_walk.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace keyboard {

namespace {

// Bounds each loop over the focus order. tabTo depends on it most, since it keeps no record of
// visited widgets and would circle forever looking for a name that is not there.
constexpr int kMostStops = 200;

QString describe(QObject* object) {
    return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(object->metaObject()->className()),
                                         object->objectName());
}

// An editable text field inserts a tab character unless tabChangesFocus is set; a read-only one
// lets Tab move on.
bool takesTabAsText(const QWidget* widget) {
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->tabChangesFocus() && !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->tabChangesFocus() && !edit->isReadOnly();
    return false;
}

void activate(QWidget* window) {
    window->show();
    window->activateWindow();
    window->raise();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << "the window never became active";
}

// Control+Tab leaves a field that would take a plain Tab as text, so the walk neither stops there
// nor alters the contents.
void pressTab(QWidget* focused) {
    QTest::keyClick(focused, Qt::Key_Tab,
                    takesTabAsText(focused) ? Qt::ControlModifier : Qt::NoModifier);
}

// The roles of things a user reads or works, which need a name to be told apart.
bool needsName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Graphic:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Link:
    case QAccessible::ProgressBar:
        return true;
    default:
        return false;
    }
}

// Goes depth first and adds to `unnamed`. An invisible node ends its branch, so nothing under a
// hidden screen is reported, and the depth limit ends the recursion in a tree that is too deep or
// loops.
void collectUnnamed(QAccessibleInterface* node, QStringList& unnamed, int depth) {
    if (!node || depth > 40)
        return;
    if (node->state().invisible)
        return;
    // A name of spaces only counts as none. Items such as table cells may have no QObject behind
    // them, so they get a fixed label.
    if (needsName(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << (node->object() ? describe(node->object()) : QStringLiteral("(item)"));
    for (int i = 0; i < node->childCount(); ++i)
        collectUnnamed(node->child(i), unnamed, depth + 1);
}

// The window's focus chain with what decides whether Tab stops at each, for failure messages.
std::string focusChainOf(QWidget* window) {
    QStringList lines;
    QWidget* widget = window;
    // The focus chain is a ring, so the walk ends on coming back to `window`, which is itself
    // listed first.
    do {
        lines << QStringLiteral("%1 name='%2' policy=%3 visible=%4 enabled=%5 proxy=%6")
                     .arg(describe(widget), widget->accessibleName())
                     .arg(int(widget->focusPolicy()))
                     .arg(widget->isVisibleTo(window))
                     .arg(widget->isEnabled())
                     .arg(widget->focusProxy() != nullptr);
        widget = widget->nextInFocusChain();
    } while (widget && widget != window && lines.size() < kMostStops);
    return lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace

QString accessibleName(QObject* object) {
    // Null is accepted because the stops are QPointers, which turn null when their widget is
    // deleted.
    QAccessibleInterface* node = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    return node ? node->text(QAccessible::Name) : QString();
}

QStringList FocusWalk::names() const {
    QStringList names;
    for (const QPointer<QWidget>& stop : stops)
        names << accessibleName(stop);
    return names;
}

bool FocusWalk::reached(const QWidget* widget) const {
    for (const QPointer<QWidget>& stop : stops)
        if (stop == widget)
            return true;
    return false;
}

FocusWalk walkFocusChain(QWidget* window, QWidget* start) {
    FocusWalk walk;
    activate(window);
    if (start)
        start->setFocus(Qt::TabFocusReason);
    // With nothing focused yet, one Tab moves to the first stop; otherwise the walk begins at the
    // widget that has the focus.
    if (!QApplication::focusWidget())
        QTest::keyClick(window, Qt::Key_Tab);
    for (int i = 0; i < kMostStops; ++i) {
        QWidget* focused = QApplication::focusWidget();
        // Meeting any earlier stop again ends the walk. If Tab goes A, B, C and back to A, the
        // stops are A, B, C and stuckAt stays empty.
        if (!focused || walk.reached(focused))
            break;
        walk.stops << focused;
        pressTab(focused);
        // The focus did not move, so this widget keeps Tab to itself. A window with a single stop
        // ends here too.
        if (QApplication::focusWidget() == focused) {
            walk.stuckAt = describe(focused);
            break;
        }
    }
    return walk;
}

QStringList unnamedControls(QWidget* root) {
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(root), unnamed, 0);
    return unnamed;
}

void expectUsableByKeyboard(QWidget* window, QWidget* root, const QStringList& mustReach,
                            QWidget* start) {
    const FocusWalk walk = walkFocusChain(window, start);
    EXPECT_TRUE(walk.stuckAt.isEmpty()) << "Tab cannot leave " << walk.stuckAt.toStdString();
    QStringList unnamedStops;
    for (const QPointer<QWidget>& stop : walk.stops)
        if (accessibleName(stop).trimmed().isEmpty())
            unnamedStops << describe(stop);
    EXPECT_EQ(unnamedStops, QStringList()) << "focusable controls without a name";
    EXPECT_EQ(unnamedControls(root), QStringList()) << "controls without a name";
    // A selector reads its current choice as its name; its own name counts as well.
    QStringList names = walk.names();
    // Adds to the names instead of replacing them, so a caller may list either form. A stop may
    // have been deleted since the walk, hence the null check.
    for (const QPointer<QWidget>& stop : walk.stops)
        if (stop && !names.contains(stop->accessibleName()))
            names << stop->accessibleName();
    // Names must match exactly, but their order does not matter and further stops are allowed. The
    // focus chain goes into the message to show why a control was skipped.
    for (const QString& name : mustReach)
        EXPECT_TRUE(names.contains(name))
            << "Tab never reaches \"" << name.toStdString() << "\"; it reaches: "
            << names.join(QStringLiteral(", ")).toStdString() << "\nfocus chain:\n"
            << focusChainOf(window);
}

bool tabTo(QWidget* window, const QString& name) {
    activate(window);
    for (int i = 0; i < kMostStops; ++i) {
        QWidget* focused = QApplication::focusWidget();
        // Checked before Tab is pressed, so a widget that already has the focus is accepted
        // without moving.
        if (focused && accessibleName(focused) == name)
            return true;
        pressTab(focused ? focused : window);
    }
    return false;
}

bool opensMenu(QMenu& menu, const std::function<void()>& open) {
    bool shown = false;
    QTimer closer;
    closer.setInterval(20);
    // Runs from the event loop, so it closes the menu even when open() blocks in the menu's own
    // loop until the menu is gone. For that reason the timer has to start before open() is called.
    QObject::connect(&closer, &QTimer::timeout, &menu, [&menu, &shown] {
        if (menu.isVisible()) {
            shown = true;
            menu.close();
        }
    });
    closer.start();
    open();
    // Covers an open() that returns at once: the menu is then seen and closed during this wait. If
    // no menu appears, the wait ends after 5 seconds and the result is false.
    QTest::qWaitFor([&shown, &menu] { return shown && !menu.isVisible(); }, 5000);
    return shown;
}

} // namespace keyboard
