/*
 * Keeps one window's placement and its close behaviour in step with the stored preferences. show()
 * installs the host as the window's event filter, and through it each Close event saves the
 * placement and is then either passed on or turned into hiding. The window is held in a QPointer,
 * which becomes null when the window is destroyed, so the methods test it first. Preference errors
 * are printed and never stop the window's work.
 */
#include "app/main_window_host.h"

#include "platform/console.h"
#include "platform/preferences_store.h"

#include <QCloseEvent>
#include <QWidget>

MainWindowHost::MainWindowHost(PreferencesStore& preferences, std::function<bool()> trayIsShown,
                               QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_trayIsShown(std::move(trayIsShown)) {
    try {
        // A missing value counts as 0, thus off; a failed read leaves the member at its default,
        // which is off too.
        m_keepRunningInTray = m_preferences.getInt(prefkeys::kKeepRunningInTray).value_or(0) != 0;
    } catch (const PreferencesError& error) {
        console::printLine(QStringLiteral("Window preferences not read: ") +
                           QString::fromUtf8(error.what()));
    }
}

void MainWindowHost::show(QWidget* window) {
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (!window)
        return;
    window->installEventFilter(this);
    // Done before show(), so the window does not appear at its default place and then jump. It
    // works on m_window, which must be set by now.
    restorePlacement();
    window->show();
}

void MainWindowHost::present() {
    if (!m_window)
        return;
    // Clears just the minimised bit: a window that is minimised and maximised comes back
    // maximised, where showNormal() would lose that state.
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void MainWindowHost::setKeepRunningInTray(bool keep) {
    // Set before the write, so the choice holds for this run even when it cannot be saved.
    m_keepRunningInTray = keep;
    try {
        m_preferences.setInt(prefkeys::kKeepRunningInTray, keep ? 1 : 0);
    } catch (const PreferencesError& error) {
        console::printLine(QStringLiteral("Tray preference not saved: ") +
                           QString::fromUtf8(error.what()));
    }
}

void MainWindowHost::savePlacement() {
    if (!m_window)
        return;
    try {
        // The geometry is a binary block; Base64 turns it into plain ASCII that fits a text
        // preference. restorePlacement() undoes both steps in reverse.
        m_preferences.setString(prefkeys::kWindowPlacement,
                                QString::fromLatin1(m_window->saveGeometry().toBase64()));
    } catch (const PreferencesError& error) {
        console::printLine(QStringLiteral("Window placement not saved: ") +
                           QString::fromUtf8(error.what()));
    }
}

void MainWindowHost::restorePlacement() {
    std::optional<QString> placement;
    try {
        placement = m_preferences.getString(prefkeys::kWindowPlacement);
    } catch (const PreferencesError& error) {
        console::printLine(QStringLiteral("Window placement not read: ") +
                           QString::fromUtf8(error.what()));
    }
    // A placement that does not read back leaves the window at its own size.
    if (placement)
        m_window->restoreGeometry(QByteArray::fromBase64(placement->toLatin1()));
}

bool MainWindowHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window || event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    savePlacement();
    // Without a tray icon a hidden window could never be brought back, so then closing ends the
    // program whatever was chosen.
    if (m_keepRunningInTray && m_trayIsShown()) {
        // Ignoring the event tells Qt that the window refused to close, and returning true keeps
        // the event from the window's own handler. Both are needed for the window to stay alive
        // while hidden.
        event->ignore();
        m_window->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
