#pragma once

// Lets assistive technology see entry cards as cards: the home list as a list of card items, and
// the anchor card of a drill-down as a button. Each card is named by its kind, date and preview,
// described by its marks, and carries the card's commands as actions (the same ones as its
// menu). Safe to call more than once; every EntryListView and EntryCardWidget installs it.
void installEntryCardAccessible();
