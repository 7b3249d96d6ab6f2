#pragma once

class CalendarView;

// Lets assistive technology read a calendar's month grid as a table of day cells. Each cell is
// named by its date and the day's marks ("Tuesday, 15 December 2026, notes, today"), carries the
// marks alone as its description, and picks its day with the press action. The month buttons and
// title stay the calendar's first children, the 42 cells follow row by row. Safe to call more than
// once; every CalendarView installs it.
void installCalendarAccessible();

// Tells assistive technology that the keyboard cell of `view` has moved (nothing is sent while no
// assistive technology listens).
void announceKeyboardDay(CalendarView& view);
