/*
 * Turns clicks on a tray icon and choices in its menu into two kinds of news: TrayEvents for the
 * registered listeners, and Qt signals that ask for an action. Listeners are told first, then the
 * signal goes out. An image that does not load makes setIcon throw, while a desktop without a tray
 * is accepted quietly.
 */
#include "ui/system_tray_icon.h"

#include <QIcon>
#include <QSignalBlocker>
#include <stdexcept>

SystemTrayIcon::SystemTrayIcon(QObject* parent)
    : QObject(parent) {
    m_icon.setToolTip(QStringLiteral("Jotvale"));
    connect(&m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                // A right click only tells the listeners. A middle click is reported as
                // IconClicked too, but it takes a single or double click to ask for the window.
                if (why == QSystemTrayIcon::Context) {
                    tellListeners(TrayEvent::IconRightClicked);
                    return;
                }
                tellListeners(TrayEvent::IconClicked);
                if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick)
                    emit showWindowRequested();
            });

    connect(m_menu.addAction(kShowText), &QAction::triggered, this, [this] {
        tellListeners(TrayEvent::MenuItemClicked);
        emit showWindowRequested();
    });
    m_keepRunning = m_menu.addAction(kKeepRunningText);
    m_keepRunning->setCheckable(true);
    // toggled also fires when code changes the tick, which is why setKeepRunningInTray blocks this
    // action's signals.
    connect(m_keepRunning, &QAction::toggled, this, [this](bool keep) {
        tellListeners(TrayEvent::MenuItemClicked);
        emit keepRunningInTrayChosen(keep);
    });
    m_menu.addSeparator();
    connect(m_menu.addAction(kQuitText), &QAction::triggered, this, [this] {
        tellListeners(TrayEvent::MenuItemClicked);
        emit quitRequested();
    });
    m_icon.setContextMenu(&m_menu);
}

void SystemTrayIcon::setIcon(const QString& resourcePath) {
    const QIcon icon(QStringLiteral(":/") + resourcePath);
    // A path without a loadable image gives an icon that has no sizes. Throwing here leaves the
    // former icon in place.
    if (icon.availableSizes().isEmpty())
        throw std::runtime_error("The tray icon " + resourcePath.toStdString() +
                                 " cannot be loaded.");
    m_icon.setIcon(icon);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_icon.show();
}

void SystemTrayIcon::addListener(TrayListener* listener) {
    // A listener entered twice would hear each event twice.
    if (!m_listeners.contains(listener))
        m_listeners.append(listener);
}

void SystemTrayIcon::showMessage(const QString& title, const QString& body) {
    // Qt drops the message of a hidden icon, so the icon is shown first.
    m_icon.show();
    m_icon.showMessage(title, body, m_icon.icon());
}

void SystemTrayIcon::setKeepRunningInTray(bool keep) {
    const QSignalBlocker quiet(m_keepRunning);
    m_keepRunning->setChecked(keep);
}

void SystemTrayIcon::tellListeners(TrayEvent event) {
    for (TrayListener* listener : m_listeners)
        listener->onTrayEvent(event);
}
