/*
 * Builds the report of a failed start and puts it on disk. A StartupFailure takes its stack trace
 * while it is being constructed, so the trace outlives the unwinding to the handler. write() joins
 * error and trace through format() and replaces the report file as a whole. Frames are read where
 * glibc is present; elsewhere a fixed text takes their place.
 */
#include "app/crash_report.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#if defined(__GLIBC__)
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#endif

StartupFailure::StartupFailure(const std::string& message)
    : std::runtime_error(message)
    , m_stackTrace(crashreport::currentStackTrace()) {}

namespace crashreport {

QString defaultPath() {
#if defined(Q_OS_WIN)
    return QStringLiteral("C:\\development\\jotvale_crash.txt");
#else
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("jotvale_crash.txt"));
#endif
}

QString currentStackTrace() {
#if defined(__GLIBC__)
    void* frames[64];
    const int depth = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, depth);
    if (!symbols)
        return QStringLiteral("(no stack trace available)");
    QStringList lines;
    for (int i = 1; i < depth; ++i) { // frame 0 is this function
        QString line = QString::fromLocal8Bit(symbols[i]);
        // "binary(mangled+0x1f) [0x...]": show the demangled name where there is one.
        const int open = line.indexOf(QLatin1Char('('));
        // In "app(_Z3foov+0x1f)" open is 3 and plus is 11, so the 7 characters between them are
        // demangled to foo(). In "app(+0x1f)" plus is just open + 1: there is no name, and the
        // line stays as it is.
        const int plus = line.indexOf(QLatin1Char('+'), open);
        if (open >= 0 && plus > open + 1) {
            const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLatin1();
            int status = 0;
            char* readable = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
            if (status == 0 && readable)
                line.replace(open + 1, plus - open - 1, QString::fromLatin1(readable));
            std::free(readable);
        }
        lines.append(QStringLiteral("#%1 %2").arg(i - 1).arg(line));
    }
    // One block holds the pointers and their texts, so the single strings must not be freed.
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
#else
    return QStringLiteral("(no stack trace available)");
#endif
}

QString format(const QString& error, const QString& stackTrace) {
    return QStringLiteral("CRASH ERROR:\n") + error + QStringLiteral("\n\nSTACKTRACE:\n") +
           stackTrace;
}

bool write(const QString& path, const QString& error, const QString& stackTrace) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = format(error, stackTrace).toUtf8();
    // QSaveFile collects the bytes in a temporary file until commit(), so a short write leaves an
    // earlier report untouched.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace crashreport
