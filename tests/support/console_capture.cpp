/*
 * Swaps the console sink for one that appends to a shared list, and puts the previous sink back on
 * destruction.
 */
#include "support/console_capture.h"

#include "support/run_task.h"

#include <QCoreApplication>
#include <mutex>

struct ConsoleCapture::Shared {
    mutable std::mutex mutex;
    QStringList lines;
};

ConsoleCapture::ConsoleCapture()
    : m_shared(std::make_shared<Shared>()) {
    // The sink owns a share of the list and mutex, so they outlive this object while any copy of
    // the sink remains.
    m_previous = console::setSink([shared = m_shared](const QString& line) {
        std::lock_guard lock(shared->mutex);
        shared->lines.append(line);
    });
}

ConsoleCapture::~ConsoleCapture() {
    console::setSink(std::move(m_previous));
}

QStringList ConsoleCapture::lines() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->lines;
}

QStringList ConsoleCapture::linesStartingWith(const QString& prefix) const {
    QStringList matching;
    for (const QString& line : lines())
        if (line.startsWith(prefix))
            matching.append(line);
    return matching;
}
