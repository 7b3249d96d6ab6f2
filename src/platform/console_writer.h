#pragma once

// How console::printLine reaches standard output (platform/console.h).
namespace console {

// From now on, lines for standard output are written by a thread of their own, so printing never
// waits for the terminal; the program's window calls this once at start. Lines keep their order,
// and every line printed is written before the process ends normally (or flush() returns).
void writeInBackground();
// Waits until every line printed so far has reached standard output.
void flush();

} // namespace console
