#pragma once

#include "ui/home/entry_card_painter.h"

#include <QList>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

// Everything a person can do with a card of the home list, whatever way they reach it: the card's
// menu (right click, the menu key, Shift+F10) and the card's accessible actions list these in this
// order and by these names.
enum class CardCommand { Open, ShowLinkedEntries, Pin, CopyLink, ToggleClutter, Delete };

struct CardCommandName {
    CardCommand command;
    QString name;
    // Starts a new group in the card's menu.
    bool startsGroup = false;
};

const QList<CardCommandName>& cardCommands();

// The card action a command runs; none for "Show Linked Entries", which opens the card as the
// anchor of its linked entries instead.
CardAction cardActionOf(CardCommand command);

// The card's menu: every command, or all but "Show Linked Entries" for a card that is already the
// anchor of its linked entries. A chosen item calls `run`. The caller owns the menu.
QMenu* makeCardCommandMenu(QWidget* parent, bool withLinkedEntries,
                           const std::function<void(CardCommand)>& run);

// The names of the commands a card offers, in menu order.
QStringList cardCommandNames(bool withLinkedEntries);
