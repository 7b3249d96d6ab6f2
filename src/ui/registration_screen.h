#pragma once

#include "sync/server_access.h"
#include "ui/screen_maker.h"

#include <QWidget>

class BriefMessages;
class Navigator;
class QLabel;
class QLineEdit;
class QToolButton;
class RegistrationController;
namespace accountform {
class BusyButton;
}

// "Create Account", opened over the login screen: draws RegistrationController's state.
class RegistrationScreen : public QWidget {
    Q_OBJECT
public:
    // `makeHome` makes the screen shown after registering; without it a stand-in is shown.
    RegistrationScreen(ServerAccess server, Navigator& navigator, BriefMessages& briefMessages,
                       ScreenMaker makeHome = {}, QWidget* parent = nullptr);

    RegistrationController& controller() const { return *m_controller; }

private:
    void redraw();
    void paintEye();

    Navigator& m_navigator;
    ScreenMaker m_makeHome;
    BriefMessages& m_briefMessages;
    RegistrationController* m_controller;
    QLineEdit* m_username;
    QLineEdit* m_email;
    QLineEdit* m_password;
    QLabel* m_usernameCounter;
    QLabel* m_passwordCounter;
    QToolButton* m_eye;
    accountform::BusyButton* m_registerButton;
};
