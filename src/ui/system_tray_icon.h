#pragma once

#include "platform/tray_icon.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QSystemTrayIcon>

// The tray icon through QSystemTrayIcon, with its menu: "Show Jotvale", the choice to keep running
// in the tray when the window is closed, and "Quit". A click on the icon asks for the window too.
// On desktops without a tray (or offscreen) the icon is kept but not shown, which is not an error.
class SystemTrayIcon final : public QObject, public TrayIcon {
    Q_OBJECT
public:
    static inline const QString kShowText = QStringLiteral("Show Jotvale");
    static inline const QString kKeepRunningText = QStringLiteral("Keep Running in the Tray");
    static inline const QString kQuitText = QStringLiteral("Quit");

    explicit SystemTrayIcon(QObject* parent = nullptr);

    void setIcon(const QString& resourcePath) override;
    void addListener(TrayListener* listener) override;

    QSystemTrayIcon& icon() { return m_icon; }
    const QSystemTrayIcon& icon() const { return m_icon; }
    QMenu& menu() { return m_menu; }
    // True only where a tray exists to show the icon in.
    bool isShown() const { return m_icon.isVisible() && QSystemTrayIcon::isSystemTrayAvailable(); }
    // A balloon message next to the icon; shown only where a tray exists.
    void showMessage(const QString& title, const QString& body);
    // Ticks the menu's choice without announcing it.
    void setKeepRunningInTray(bool keep);

signals:
    void showWindowRequested();
    void quitRequested();
    void keepRunningInTrayChosen(bool keep);

private:
    void tellListeners(TrayEvent event);

    QSystemTrayIcon m_icon;
    QMenu m_menu;
    QAction* m_keepRunning = nullptr;
    QList<TrayListener*> m_listeners;
};
