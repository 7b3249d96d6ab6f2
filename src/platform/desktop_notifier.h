#pragma once

#include <QString>

// How the desktop notifier treats start-menu shortcuts; the program never asks for one.
enum class NotificationShortcutPolicy { Ignore };

// The desktop's toast notifications. Start-up sets the notifier up once; showing and closing
// notifications are added by the reminder scheduling.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;

    // Throws when the notifier cannot be set up; start-up treats that as fatal.
    virtual void setup(const QString& applicationName, NotificationShortcutPolicy policy) = 0;
};
