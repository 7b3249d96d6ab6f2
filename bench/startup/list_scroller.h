#pragma once

#include <vector>

class EntryListView;

// Waits for the whole list, then scrolls `list` from its top to its end one page at a time; each
// page is timed from the scroll until it is painted with the entries of every card on it read.
// Returns the times in ms.
std::vector<double> scrollWholeListByPages(EntryListView& list);
