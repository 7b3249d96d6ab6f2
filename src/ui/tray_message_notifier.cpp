/*
 * Shows notifications as tray balloons and keeps the click handler of the newest one, since
 * messageClicked does not say which balloon was clicked. A new message replaces the handler even
 * when it brings none, so an older handler cannot answer for it.
 */
#include "ui/tray_message_notifier.h"

#include "ui/system_tray_icon.h"

#include <QTextDocument>
#include <stdexcept>

TrayMessageNotifier::TrayMessageNotifier(SystemTrayIcon& tray, QObject* parent)
    : QObject(parent)
    , m_tray(tray) {
    connect(&m_tray.icon(), &QSystemTrayIcon::messageClicked, this, [this] {
        if (m_onLatestClicked)
            m_onLatestClicked();
    });
}

QString TrayMessageNotifier::asShownText(const QString& text) {
    // Text such as "<b>x</b>" is escaped into markup that displays those very characters; other
    // text passes unchanged.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
}

QCoro::Task<> TrayMessageNotifier::show(DesktopNotification notification) {
    // Reporting a message nobody can see as shown would hide the failure.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        throw std::runtime_error("There is neither a notification service nor a system tray.");
    m_onLatestClicked = notification.onClicked;
    m_tray.showMessage(asShownText(notification.title),
                       asShownText(notification.body.value_or(QString())));
    if (notification.onShown)
        notification.onShown();
    co_return;
}
