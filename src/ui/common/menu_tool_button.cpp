/*
 * Makes a button open its menu on press and gives it an accessible interface of its own. The first
 * button constructed installs a factory, which Qt then asks by class name for the interface. The
 * press and menu actions offered there both end in a queued showMenu().
 */
#include "ui/common/menu_tool_button.h"

#include <QAccessibleWidget>
#include <QMenu>

namespace {

class MenuToolButtonAccessible : public QAccessibleWidget {
public:
    explicit MenuToolButtonAccessible(MenuToolButton* button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.pressed = button().isDown();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names;
        // Without a menu, or while disabled, only the inherited actions are listed; doAction()
        // tests again because the state may have changed since.
        if (button().isEnabled() && button().menu())
            names << pressAction() << showMenuAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name != pressAction() && name != showMenuAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (!button().isEnabled() || !button().menu())
            return;
        // The menu runs its own event loop; open it after the caller has had its answer.
        QToolButton* target = &button();
        // The target is also the context object, so the queued call is dropped if the button is
        // destroyed first.
        QMetaObject::invokeMethod(
            target, [target] { target->showMenu(); }, Qt::QueuedConnection);
    }

private:
    QToolButton& button() const { return *static_cast<QToolButton*>(widget()); }
};

QAccessibleInterface* menuToolButtonFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("MenuToolButton") && object && object->isWidgetType())
        return new MenuToolButtonAccessible(static_cast<MenuToolButton*>(object));
    // Null tells Qt to go on looking for another factory.
    return nullptr;
}

} // namespace

MenuToolButton::MenuToolButton(QWidget* parent)
    : QToolButton(parent) {
    // A static local is initialised once, so later buttons do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(menuToolButtonFactory);
        return true;
    }();
    Q_UNUSED(installed)
    setPopupMode(QToolButton::InstantPopup);
}
