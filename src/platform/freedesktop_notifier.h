#pragma once

#include "platform/desktop_notifier.h"

// Desktop notifications through the freedesktop notification service on the session bus.
class FreedesktopNotifier final : public DesktopNotifier {
public:
    void setup(const QString& applicationName, NotificationShortcutPolicy policy) override;

    QString applicationName() const { return m_applicationName; }

private:
    QString m_applicationName;
};
