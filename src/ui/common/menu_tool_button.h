#pragma once

#include <QToolButton>

// A tool button whose only job is its menu, opened at once by a press. Assistive technology sees
// it as a menu button whose "Press" and "ShowMenu" actions both open the menu (a plain
// instant-popup QToolButton ignores "ShowMenu").
class MenuToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit MenuToolButton(QWidget* parent = nullptr);
};
