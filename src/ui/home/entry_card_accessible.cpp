/*
 * Makes the painted cards of the entry list, and the separate anchor card, readable and operable
 * for assistive tools. A factory registered with Qt picks the interface by widget class name. The
 * list's interface creates a child for a row when it is first asked for and keeps its id, while
 * each child reads the model afresh on every query. Actions arrive by name, are matched to a card
 * command and are then run by the widget itself, so they take the same route for both kinds of
 * card.
 */
#include "ui/home/entry_card_accessible.h"

#include "ui/common/painted_item_accessible.h"

#include "ui/home/entry_card_commands.h"
#include "ui/home/entry_card_reading.h"
#include "ui/home/entry_card_widget.h"
#include "ui/home/entry_list_model.h"
#include "ui/home/entry_list_view.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <optional>

namespace {

// Gives nothing for a name that is not a card command, which callers use to fall back or to ignore
// the request.
std::optional<CardCommand> commandNamed(const QString& name) {
    for (const CardCommandName& item : cardCommands())
        if (item.name == name)
            return item.command;
    return std::nullopt;
}

// The keys that run a command on a card that has the keyboard focus.
QStringList keyBindingsOf(const QString& name) {
    const std::optional<CardCommand> command = commandNamed(name);
    if (!command)
        return {};
    if (*command == CardCommand::Open)
        return {QStringLiteral("Return")};
    if (*command == CardCommand::ShowLinkedEntries)
        return {QStringLiteral("Shift+Return")};
    return {QStringLiteral("Menu")}; // through the card's menu
}

// One card of the list, by its row: it reads whatever entry the row holds now.
class EntryCardAccessible : public PaintedItemAccessible, public QAccessibleActionInterface {
public:
    // Holds a row and not an entry, so after a reorder the same object describes whatever entry
    // has moved into that row.
    EntryCardAccessible(EntryListView& view, int row)
        : PaintedItemAccessible(view)
        , m_view(&view)
        , m_row(row) {}

    int row() const { return m_row; }
    const EntryListView* view() const { return m_view.data(); }

    // False once the view is gone or the list has become too short: with five rows, row 4 is valid
    // and row 5 is not. It turns valid again if the list grows back, so the other methods check it
    // before touching the model.
    bool isValid() const override { return m_view && m_row < m_view->entryModel().rowCount(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        const EntryListModel& model = m_view->entryModel();
        const HomeEntry& entry = model.entryAt(m_row);
        switch (kind) {
        case QAccessible::Name:
            return cardreading::name(entry, model.previewAt(m_row));
        case QAccessible::Description:
            return cardreading::description(entry, m_view->now());
        default:
            return {};
        }
    }

    QRect rect() const override {
        if (!isValid())
            return {};
        // visualRect is relative to the viewport, but assistive tools expect screen coordinates;
        // only the corner needs mapping, as the size stays the same.
        const QRect card = m_view->visualRect(m_view->entryModel().index(m_row));
        return QRect(m_view->viewport()->mapToGlobal(card.topLeft()), card.size());
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        // The keyboard focus belongs to the view, so a card counts as focused when it is the
        // current row of a focused view.
        state.focused = m_view->hasFocus() && m_view->currentIndex().row() == m_row;
        const QRect card = m_view->visualRect(m_view->entryModel().index(m_row));
        // A card that is partly scrolled out still intersects the viewport and so counts as on
        // screen.
        state.offscreen = !m_view->isVisible() || !m_view->viewport()->rect().intersects(card);
        return state;
    }

    // The cast matters: the class has two bases, and a void pointer made from plain `this` would
    // not point at the action interface.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return cardCommandNames(true) << setFocusAction(); }

    QStringList keyBindingsForAction(const QString& name) const override {
        return keyBindingsOf(name);
    }

    void doAction(const QString& name) override {
        if (!isValid() || !m_view->isEnabled())
            return;
        const QModelIndex index = m_view->entryModel().index(m_row);
        if (name == setFocusAction()) {
            // The row is made current before the view takes the focus, so that the focus arrives
            // on this card and not on the previous one.
            m_view->setCurrentIndex(index);
            m_view->scrollTo(index);
            m_view->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (const std::optional<CardCommand> command = commandNamed(name))
            m_view->runCardCommand(m_row, *command);
    }

private:
    QPointer<EntryListView> m_view;
    int m_row;
};

// The list itself: its children are the cards, one per row, in the list's order (the numbering
// the view's own focus events use).
class EntryListAccessible : public QAccessibleWidget {
public:
    explicit EntryListAccessible(EntryListView* view)
        : QAccessibleWidget(view, QAccessible::List) {}

    // Registered interfaces live in Qt's own cache, so the list has to remove its cards there by
    // id.
    ~EntryListAccessible() override {
        for (QAccessible::Id id : std::as_const(m_cards))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return list().entryModel().rowCount(); }

    // Asking twice for a row gives the same object, so a tool can recognise the card again.
    // Entries for rows beyond the current count stay stored, but the range check keeps them from
    // being handed out.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        const auto found = m_cards.constFind(index);
        if (found != m_cards.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* card = new EntryCardAccessible(list(), index);
        m_cards.insert(index, QAccessible::registerAccessibleInterface(card));
        return card;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* card = dynamic_cast<const EntryCardAccessible*>(child);
        // A card of another list, or one whose row no longer exists, is not a child here.
        if (!card || card->view() != &list() || !card->isValid())
            return -1;
        return card->row();
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const EntryListView& view = list();
        // The point comes in screen coordinates and is mapped to the viewport first; where no card
        // lies there, the answer is null.
        const QModelIndex index = view.indexAt(view.viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    // The cast holds because the constructor accepts only an EntryListView.
    EntryListView& list() const { return *static_cast<EntryListView*>(widget()); }

    // Row to interface id; mutable because the const child() fills it on demand.
    mutable QHash<int, QAccessible::Id> m_cards;
};

// The anchor card of a drill-down: a widget of its own, with the card's commands but
// "Show Linked Entries" (it is already the anchor).
class AnchorCardAccessible : public QAccessibleWidget {
public:
    explicit AnchorCardAccessible(EntryCardWidget* card)
        : QAccessibleWidget(card, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return cardreading::name(card().entry(), card().preview());
        case QAccessible::Description:
            return cardreading::description(card().entry(), card().now());
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QStringList actionNames() const override {
        return cardCommandNames(false) + QAccessibleWidget::actionNames();
    }

    QStringList keyBindingsForAction(const QString& name) const override {
        const QStringList keys = keyBindingsOf(name);
        // Names without a card command, such as Qt's own button actions, get their keys from the
        // base class.
        return keys.isEmpty() ? QAccessibleWidget::keyBindingsForAction(name) : keys;
    }

    void doAction(const QString& name) override {
        const std::optional<CardCommand> command = commandNamed(name);
        // "Show Linked Entries" is never run from here, even when a tool asks for it by name; it
        // goes to the base class like an unknown name.
        if (!command || *command == CardCommand::ShowLinkedEntries) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (card().isEnabled())
            card().runCommand(*command);
    }

private:
    EntryCardWidget& card() const { return *static_cast<EntryCardWidget*>(widget()); }
};

// Qt tries the object's class name and then those of its base classes, so null means "not handled
// here" and lets the search go on.
QAccessibleInterface* entryCardFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("EntryListView"))
        return new EntryListAccessible(static_cast<EntryListView*>(object));
    if (className == QLatin1String("EntryCardWidget"))
        return new AnchorCardAccessible(static_cast<EntryCardWidget*>(object));
    return nullptr;
}

} // namespace

void installEntryCardAccessible() {
    // The static is initialised once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(entryCardFactory);
        return true;
    }();
    Q_UNUSED(installed)
}
