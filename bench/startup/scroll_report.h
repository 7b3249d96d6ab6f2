#pragma once

#include "list_scroller.h"

#include <QString>

#include <vector>

class MachineWatch;

// The figures of a whole-list scroll, printed to the standard output: the page times, how the
// scrolling thread spent the pages of 16 ms or more, and the timers that fired.
void printScrollFigures(const std::vector<PageScroll>& pages);

// Which pages fell in a moment the machine itself ran slow, as `watch` (stopped) saw it.
void printMachineStalls(const std::vector<PageScroll>& pages, const MachineWatch& watch);

// One line per page, for tools that set the pages against a profile of the same run.
void writePagesCsv(const std::vector<PageScroll>& pages, const QString& path);
