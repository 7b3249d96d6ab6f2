#pragma once

#include <QString>

enum class TrayEvent { IconClicked, IconRightClicked, MenuItemClicked };

class TrayListener {
public:
    virtual ~TrayListener() = default;
    virtual void onTrayEvent(TrayEvent event) = 0;
};

// The system-tray icon. The real adapter needs Qt Widgets and lives with the widgets; logic sees
// only this interface.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;

    // `resourcePath` names a Qt resource such as "assets/icon/app_icon.ico"; throws when the
    // image cannot be loaded.
    virtual void setIcon(const QString& resourcePath) = 0;
    virtual void addListener(TrayListener* listener) = 0;
};
