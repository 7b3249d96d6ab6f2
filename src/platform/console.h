#pragma once

#include <QString>
#include <functional>

// The debug console: one line at a time on standard output. Every diagnostic of the program goes
// through printLine so that tests can read the lines.
namespace console {

void printLine(const QString& line);

// Routes the lines to `sink` instead of standard output; an empty sink restores standard output.
// Returns the previous sink.
using Sink = std::function<void(const QString&)>;
Sink setSink(Sink sink);

} // namespace console
