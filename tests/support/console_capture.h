#pragma once

#include "platform/console.h"

#include <QStringList>

// Collects the console lines printed while it lives, instead of writing them to standard output.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    QStringList lines() const;
    bool contains(const QString& line) const { return lines().contains(line); }
    // The lines that begin with `prefix`.
    QStringList linesStartingWith(const QString& prefix) const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    console::Sink m_previous;
};
