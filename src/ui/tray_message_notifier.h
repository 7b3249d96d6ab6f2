#pragma once

#include "platform/desktop_notifier.h"

#include <QObject>

class SystemTrayIcon;

// Notifications as balloon messages of the tray icon, for desktops without a freedesktop
// notification service. Only the latest message can be clicked; closing is never reported.
class TrayMessageNotifier final : public QObject, public DesktopNotifier {
    Q_OBJECT
public:
    explicit TrayMessageNotifier(SystemTrayIcon& tray, QObject* parent = nullptr);

    void setup(const QString&, NotificationShortcutPolicy) override {}
    QCoro::Task<> show(DesktopNotification notification) override;

    // Balloon labels may read markup; this gives the text so that it shows as written.
    static QString asShownText(const QString& text);

private:
    SystemTrayIcon& m_tray;
    std::function<void()> m_onLatestClicked;
};
