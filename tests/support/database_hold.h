#pragma once

#include "store/app_database.h"

#include <QFuture>
#include <QSemaphore>
#include <memory>

// Holds the database thread until release() (or the end of the scope), so that statements issued
// meanwhile wait their turn behind it.
struct DatabaseHold {
    explicit DatabaseHold(AppDatabase& database)
        : held(database.run([gate = gate](SqliteConnection&) { gate->acquire(); })) {}
    ~DatabaseHold() { release(); }
    DatabaseHold(const DatabaseHold&) = delete;
    DatabaseHold& operator=(const DatabaseHold&) = delete;
    void release() {
        if (!released)
            gate->release();
        released = true;
        held.waitForFinished();
    }
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    QFuture<void> held;
    bool released = false;
};
