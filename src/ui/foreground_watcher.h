#pragma once

#include <QObject>

// Tells when the program comes back to the foreground after it was in the background.
//
// At start-up the application is inactive until its first window is shown and activated; that
// first activation is not a return, so it is not reported. After it, every change to active that
// follows an inactive, hidden or suspended state is.
class ForegroundWatcher final : public QObject {
    Q_OBJECT
public:
    // Starts from the application's current state.
    explicit ForegroundWatcher(QObject* parent = nullptr);

signals:
    void returnedToForeground();

private:
    void onStateChanged(Qt::ApplicationState state);

    bool m_beenActive = false;   // the program has been in the foreground since it started
    bool m_inBackground = false; // it left the foreground after that
};
