#pragma once

#include "platform/tray_icon.h"

#include <QList>
#include <QSystemTrayIcon>

// The tray icon through QSystemTrayIcon. On desktops without a tray (or offscreen) the icon is
// kept but not shown, which is not an error.
class SystemTrayIcon final : public QObject, public TrayIcon {
    Q_OBJECT
public:
    explicit SystemTrayIcon(QObject* parent = nullptr);

    void setIcon(const QString& resourcePath) override;
    void addListener(TrayListener* listener) override;

    const QSystemTrayIcon& icon() const { return m_icon; }
    // A balloon message next to the icon; shown only where a tray exists.
    void showMessage(const QString& title, const QString& body);

private:
    QSystemTrayIcon m_icon;
    QList<TrayListener*> m_listeners;
};
