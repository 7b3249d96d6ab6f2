#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class PreferencesStore;
class QWidget;

// The program's one top-level window and what the desktop may ask of it. Its size, position and
// maximised state come back at the next start; a tray click or a second start shows and raises
// it. Closing it ends the program, unless the user chose to keep the program running in the tray
// and the tray icon is shown: then the window only hides, and reminders keep coming.
class MainWindowHost : public QObject {
    Q_OBJECT
public:
    MainWindowHost(PreferencesStore& preferences, std::function<bool()> trayIsShown,
                   QObject* parent = nullptr);

    // Takes the window over: puts it where it was at the last close and shows it.
    void show(QWidget* window);
    // Shows the window again (also after it was closed to the tray), not minimised, raised and
    // active. Does nothing before the window exists.
    void present();

    bool keepsRunningInTray() const { return m_keepRunningInTray; }
    void setKeepRunningInTray(bool keep);

    // Writes the window's size, position and maximised state to the preferences.
    void savePlacement();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restorePlacement();

    PreferencesStore& m_preferences;
    std::function<bool()> m_trayIsShown;
    QPointer<QWidget> m_window;
    bool m_keepRunningInTray = false;
};
