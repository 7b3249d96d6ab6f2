/*
 * Turns application state changes into a signal for real returns, using two flags that
 * onStateChanged updates.
 */
#include "ui/foreground_watcher.h"

#include <QGuiApplication>

ForegroundWatcher::ForegroundWatcher(QObject* parent)
    : QObject(parent)
    , m_beenActive(QGuiApplication::applicationState() == Qt::ApplicationActive) {
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &ForegroundWatcher::onStateChanged);
}

void ForegroundWatcher::onStateChanged(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) {
        m_inBackground = m_beenActive;
        return;
    }
    // Read before the flags are reset; the signal comes last, so slots run with the state already
    // updated.
    const bool returned = m_inBackground;
    m_beenActive = true;
    m_inBackground = false;
    if (returned)
        emit returnedToForeground();
}
