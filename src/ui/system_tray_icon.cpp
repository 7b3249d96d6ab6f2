#include "ui/system_tray_icon.h"

#include <QIcon>
#include <stdexcept>

SystemTrayIcon::SystemTrayIcon(QObject* parent)
    : QObject(parent) {
    m_icon.setToolTip(QStringLiteral("Jotvale"));
    connect(
        &m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
            const TrayEvent event = why == QSystemTrayIcon::Context ? TrayEvent::IconRightClicked
                                                                    : TrayEvent::IconClicked;
            for (TrayListener* listener : m_listeners)
                listener->onTrayEvent(event);
        });
}

void SystemTrayIcon::setIcon(const QString& resourcePath) {
    const QIcon icon(QStringLiteral(":/") + resourcePath);
    if (icon.availableSizes().isEmpty())
        throw std::runtime_error("The tray icon " + resourcePath.toStdString() +
                                 " cannot be loaded.");
    m_icon.setIcon(icon);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_icon.show();
}

void SystemTrayIcon::addListener(TrayListener* listener) {
    if (!m_listeners.contains(listener))
        m_listeners.append(listener);
}

void SystemTrayIcon::showMessage(const QString& title, const QString& body) {
    m_icon.show();
    m_icon.showMessage(title, body, m_icon.icon());
}
