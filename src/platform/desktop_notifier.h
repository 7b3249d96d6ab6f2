#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

// How the desktop notifier treats start-menu shortcuts; the program never asks for one.
enum class NotificationShortcutPolicy { Ignore };

// One toast notification. The callbacks run on the GUI thread; any of them may be empty.
struct DesktopNotification {
    QString title;
    // Absent: the notification has no body line at all (an empty text is shown as an empty body).
    std::optional<QString> body;
    std::function<void()> onShown;
    // The reason as the program prints it: "timedOut", "userCanceled", "applicationHidden" or
    // "unknown".
    std::function<void(const QString& reason)> onClosed;
    std::function<void()> onClicked;
};

// The desktop's toast notifications. Start-up sets the notifier up once; the notification service
// shows notifications and closes them all on a wipe.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;

    // Throws when the notifier cannot be set up; start-up treats that as fatal.
    virtual void setup(const QString& applicationName, NotificationShortcutPolicy policy) = 0;

    // Shows the notification; finishes once the desktop has taken it. Throws when it cannot be
    // shown. Doubles that only take part in start-up need not show anything, hence not pure.
    virtual QCoro::Task<> show(DesktopNotification) {
        throw std::logic_error("This notifier cannot show notifications.");
    }

    // The notification centre: closes every notification this program showed that is still open.
    virtual QCoro::Task<> closeAll() { co_return; }
};
