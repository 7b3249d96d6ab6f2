#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

// An error that remembers the call stack at the point where it was raised.
class StartupFailure : public std::runtime_error {
public:
    explicit StartupFailure(const std::string& message);
    const QString& stackTrace() const { return m_stackTrace; }

private:
    QString m_stackTrace;
};

namespace crashreport {

// Where the report of a failed start goes: the fixed Windows path, elsewhere the per-user
// application data folder.
QString defaultPath();

// The current call stack, one frame a line.
QString currentStackTrace();

// The report text: "CRASH ERROR:", the error, an empty line, "STACKTRACE:", the trace.
QString format(const QString& error, const QString& stackTrace);

// Writes the report as UTF-8, replacing any earlier one. Returns false when it cannot be written;
// the caller shows the fallback screen either way.
bool write(const QString& path, const QString& error, const QString& stackTrace);

} // namespace crashreport
