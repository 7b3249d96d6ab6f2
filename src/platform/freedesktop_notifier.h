#pragma once

#include "platform/desktop_notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <optional>

// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications) on the session bus. A notification counts as shown once the
// service returns its id; its default action is a click. When no such service is on the bus, the
// fallback notifier (the tray's balloon messages) shows it instead.
class FreedesktopNotifier final : public QObject, public DesktopNotifier {
    Q_OBJECT
public:
    explicit FreedesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                                 QObject* parent = nullptr);

    void setup(const QString& applicationName, NotificationShortcutPolicy policy) override;
    QCoro::Task<> show(DesktopNotification notification) override;
    // Closes the notifications this program showed that the desktop has not closed yet.
    QCoro::Task<> closeAll() override;

    // Used when no notification service answers; not owned. May be null.
    void setFallback(DesktopNotifier* fallback) { m_fallback = fallback; }

    QString applicationName() const { return m_applicationName; }

    // The freedesktop close reasons as the program prints them.
    static QString closeReasonText(uint reason);

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    QCoro::Task<QStringList> capabilities();

    QDBusConnection m_bus;
    QString m_applicationName;
    DesktopNotifier* m_fallback = nullptr;
    std::optional<QStringList> m_capabilities;
    // The notifications shown and not yet closed, by the service's id.
    QHash<uint, DesktopNotification> m_open;
};
