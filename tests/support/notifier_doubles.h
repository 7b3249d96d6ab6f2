#pragma once

#include "platform/desktop_notifier.h"
#include "platform/tray_icon.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <chrono>
#include <functional>

// A notifier that keeps what it was asked to show, so a test can click or close it.
struct RecordingNotifier final : DesktopNotifier {
    void setup(const QString&, NotificationShortcutPolicy) override {}
    QCoro::Task<> show(DesktopNotification notification) override {
        if (failShow)
            throw std::runtime_error("the desktop refused");
        shown.append(notification);
        if (notification.onShown)
            notification.onShown();
        co_return;
    }
    QCoro::Task<> closeAll() override {
        ++closeAllCalls;
        co_return;
    }
    QList<DesktopNotification> shown;
    int closeAllCalls = 0;
    bool failShow = false;
};

struct RecordingTray final : TrayIcon {
    void setIcon(const QString& resource) override { icons.append(resource); }
    void addListener(TrayListener*) override {}
    QStringList icons;
};

// Runs the event loop until `done` holds or `limit` passes; returns whether it held.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
