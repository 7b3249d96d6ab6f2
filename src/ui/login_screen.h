#pragma once

#include "sync/server_access.h"
#include "ui/screen_maker.h"

#include <QWidget>

class BriefMessages;
class LoginController;
class Navigator;
class QLabel;
class QLineEdit;
class QPushButton;
namespace accountform {
class BusyButton;
}

// The first screen when nobody is logged in: draws LoginController's state and forwards clicks.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    // `makeHome` makes the screen shown after logging in; without it a stand-in is shown.
    LoginScreen(ServerAccess server, Navigator& navigator, BriefMessages& briefMessages,
                ScreenMaker makeHome = {}, QWidget* parent = nullptr);

    LoginController& controller() const { return *m_controller; }

private:
    void redraw();
    void openRegistration();

    ServerAccess m_server;
    ScreenMaker m_makeHome;
    Navigator& m_navigator;
    BriefMessages& m_briefMessages;
    LoginController* m_controller;
    QLineEdit* m_username;
    QLineEdit* m_password;
    QLabel* m_status;
    accountform::BusyButton* m_loginButton;
    QPushButton* m_registerLink;
};
