#pragma once

#include <vector>

class EntryListView;

struct PageScroll {
    double ms;   // from the scroll until the page is painted with every card's entry read
    bool waited; // the first paint found cards whose entries were still being read
    double cpuMs; // of those ms, the processor time of the scrolling thread itself
};

// Waits for the whole list, then scrolls `list` from its top to its end one page at a time, as
// fast as the pages paint. Events that arrived meanwhile are processed before each page.
std::vector<PageScroll> scrollWholeListByPages(EntryListView& list);
