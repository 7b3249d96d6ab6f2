#pragma once

#include "platform/tray_icon.h"

#include <QCoroTask>
#include <QObject>

class DesktopNotifier;

// Desktop notifications and the tray icon for the whole program.
class NotificationService : public QObject, public TrayListener {
    Q_OBJECT
public:
    static inline const QString kApplicationName = QStringLiteral("Jotvale");
    static inline const QString kTrayIconResource = QStringLiteral("assets/icon/app_icon.ico");

    NotificationService(DesktopNotifier& notifier, TrayIcon& tray);

    // Sets the notifier up, shows the normal tray icon and listens to the tray. Throws when the
    // notifier or the tray cannot be set up.
    QCoro::Task<> init();

    // The tray only shows that the program runs; none of its events does anything.
    void onTrayEvent(TrayEvent) override {}

private:
    DesktopNotifier& m_notifier;
    TrayIcon& m_tray;
};
