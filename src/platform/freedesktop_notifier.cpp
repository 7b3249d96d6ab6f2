#include "platform/freedesktop_notifier.h"

#include <stdexcept>

void FreedesktopNotifier::setup(const QString& applicationName, NotificationShortcutPolicy) {
    // The freedesktop protocol has no start-menu shortcuts, so the policy needs no action here.
    if (applicationName.trimmed().isEmpty())
        throw std::invalid_argument("The notifier needs an application name.");
    m_applicationName = applicationName;
}
