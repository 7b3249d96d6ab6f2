/*
 * Keeps one ordered table of card commands and builds both the menu and the list of names from it,
 * so the two agree in wording and order. A chosen menu item hands its command to the caller's
 * callback, and cardActionOf() translates commands into card actions.
 */
#include "ui/home/entry_card_commands.h"

#include <QMenu>

const QList<CardCommandName>& cardCommands() {
    static const QList<CardCommandName> commands = {
        {CardCommand::Open, QStringLiteral("Open")},
        {CardCommand::ShowLinkedEntries, QStringLiteral("Show Linked Entries")},
        {CardCommand::Pin, QStringLiteral("Pin/Unpin Entry"), true},
        {CardCommand::CopyLink, QStringLiteral("Copy Link to Entry")},
        {CardCommand::ToggleClutter, QStringLiteral("Toggle Visibility")},
        {CardCommand::Delete, QStringLiteral("Delete Entry"), true},
    };
    return commands;
}

CardAction cardActionOf(CardCommand command) {
    switch (command) {
    case CardCommand::Open:
        return CardAction::Open;
    case CardCommand::Pin:
        return CardAction::Pin;
    case CardCommand::CopyLink:
        return CardAction::CopyLink;
    case CardCommand::ToggleClutter:
        return CardAction::ToggleClutter;
    case CardCommand::Delete:
        return CardAction::Delete;
    case CardCommand::ShowLinkedEntries:
        break;
    }
    return CardAction::None;
}

QStringList cardCommandNames(bool withLinkedEntries) {
    QStringList names;
    for (const CardCommandName& item : cardCommands())
        if (withLinkedEntries || item.command != CardCommand::ShowLinkedEntries)
            names << item.name;
    return names;
}

QMenu* makeCardCommandMenu(QWidget* parent, bool withLinkedEntries,
                           const std::function<void(CardCommand)>& run) {
    auto* menu = new QMenu(parent);
    for (const CardCommandName& item : cardCommands()) {
        if (!withLinkedEntries && item.command == CardCommand::ShowLinkedEntries)
            continue;
        // The flag is set on Pin and Delete, so the full menu has three groups: two opening
        // commands, three that act on the entry, then Delete alone.
        if (item.startsGroup)
            menu->addSeparator();
        QAction* action = menu->addAction(item.name);
        // The handler keeps its own copy of `run`, since the caller's reference may be gone when
        // an item is chosen. With the menu as context, the connection ends with the menu.
        QObject::connect(action, &QAction::triggered, menu,
                         [run, command = item.command] { run(command); });
    }
    return menu;
}
