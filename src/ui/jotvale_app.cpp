/*
 * Frames the program: a navigator fills the window, and its first screen depends on whether a user
 * id was passed in. The home and login screens are each given a function that makes the other,
 * which is how logging in and out moves between them. Those functions capture `this`, so the frame
 * must outlive the screens that hold them.
 */
#include "ui/jotvale_app.h"

#include "sync/server_access.h"
#include "ui/app_services.h"
#include "ui/brief_messages.h"
#include "ui/login_screen.h"
#include "ui/navigator.h"
#include "ui/home/journal_home_screen.h"

#include <QVBoxLayout>

JotvaleApp::JotvaleApp(AppServices& services, std::optional<qint64> userIdAtStart, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_userIdAtStart(userIdAtStart)
    , m_navigator(new Navigator(this))
    , m_briefMessages(new BriefMessages(this)) {
    setWindowTitle(kTitle);
    setAccessibleName(kTitle);
    m_briefMessages->followScreens(*m_navigator);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    // Any user id, 0 included, means somebody logged in on this device.
    if (userIdAtStart.has_value())
        m_navigator->replaceAll(makeHomeScreen());
    else
        m_navigator->replaceAll(makeLoginScreen());
    resize(1100, 760);
}

QWidget* JotvaleApp::makeHomeScreen() {
    const PlatformBundle& platform = *m_services.platform;
    // The values fill HomeScreenContext by position, so their order must match its fields;
    // openPromptEditor and triviaServiceUrl, the last two, keep their defaults.
    auto* home = new JournalHomeScreen({*m_services.cQ,
                                        *m_services.db,
                                        *m_services.journalService,
                                        *m_services.notificationService,
                                        *m_navigator,
                                        *m_briefMessages,
                                        [this] { return makeLoginScreen(); },
                                        *platform.preferences,
                                        *platform.clock,
                                        *platform.appInfo,
                                        *platform.clipboard,
                                        *platform.urlLauncher,
                                        platform.serverBaseUrl});
    // The work starts here, before the caller has handed the screen to the navigator, so open()
    // can't count on the screen being shown yet.
    home->open();
    return home;
}

QWidget* JotvaleApp::makeLoginScreen() {
    return new LoginScreen(ServerAccess::over(*m_services.platform), *m_navigator, *m_briefMessages,
                           [this] { return makeHomeScreen(); });
}
