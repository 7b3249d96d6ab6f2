#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMenu;

// Drives a window as a keyboard-only, screen-reader user would, through Qt's accessibility
// interface and key presses.
namespace keyboard {

// The name assistive tools read for `object` (empty when it has no accessibility interface).
QString accessibleName(QObject* object);

// What Tab reached, in order. `stuckAt` names the control the focus could not leave, if any.
struct FocusWalk {
    QList<QPointer<QWidget>> stops;
    QString stuckAt;

    QStringList names() const;
    bool reached(const QWidget* widget) const;
};

// Activates `window`, puts the focus on `start` (or lets Tab find the first control), then
// presses Tab until the focus comes back to a control it has visited. In a text editor that
// takes Tab as text, Ctrl+Tab is pressed instead, as a keyboard user would.
FocusWalk walkFocusChain(QWidget* window, QWidget* start = nullptr);

// Controls under `root` (buttons, inputs, images, boxes...) that assistive tools would find
// without a name, each as "class 'objectName'".
QStringList unnamedControls(QWidget* root);

// Checks that Tab leaves no control stuck, that every control it reaches and every control in
// `root`'s accessibility tree has a name, and that the focus reaches each of `mustReach`.
void expectUsableByKeyboard(QWidget* window, QWidget* root, const QStringList& mustReach,
                            QWidget* start = nullptr);

// Moves the focus with Tab until it is on the control named `name`; false when Tab never
// gets there.
bool tabTo(QWidget* window, const QString& name);

// Runs `open` and tells whether `menu` appeared. A menu runs its own event loop, so it is looked
// at from inside that loop and closed there.
bool opensMenu(QMenu& menu, const std::function<void()>& open);

} // namespace keyboard
