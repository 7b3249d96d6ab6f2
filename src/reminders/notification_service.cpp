#include "reminders/notification_service.h"

#include "platform/desktop_notifier.h"

NotificationService::NotificationService(DesktopNotifier& notifier, TrayIcon& tray)
    : m_notifier(notifier)
    , m_tray(tray) {}

QCoro::Task<> NotificationService::init() {
    m_notifier.setup(kApplicationName, NotificationShortcutPolicy::Ignore);
    m_tray.setIcon(kTrayIconResource);
    m_tray.addListener(this);
    co_return;
}
