#pragma once

#include <QStringList>
#include <optional>

class QCoreApplication;

// The program's command line. "--help" and "--version" are answered on standard output before the
// toolkit starts, so they work without a display and never open a window. Every other option is
// checked once QApplication has taken away its own (such as -platform or -session).
namespace commandline {

// The answer to --help or --version when one of them is asked for: the text to print and end
// with. Nothing when the program should start.
std::optional<QString> informationRequest(const QStringList& arguments);

// Ends the program with a message and exit code 1 when an option is not known.
void rejectUnknownOptions(const QCoreApplication& application);

} // namespace commandline
