#pragma once

class DrawerListView;
class QAccessibleInterface;

// How assistive technology sees a drawer's painted list: a list whose children are its rows,
// each a list item named as its item says, with the actions "Press" (open or apply it, as a
// click does) and "Delete" (described by the item's delete name, as the bin does).
namespace drawerlistaccess {

// Installs the factory that gives every DrawerListView that interface; once per program.
void installFactory();

// The interface of one row; the view registers it and keeps it until its rows change.
QAccessibleInterface* makeRowInterface(DrawerListView* view, int row);

} // namespace drawerlistaccess
