/*
 * Lays out the login form and ties it to a LoginController, which holds the state. A click or
 * Enter sends the typed name and password to the controller; its changed signal brings the status
 * text and busy look back through redraw(), and its signedIn signal swaps in the home screen. The
 * server access and the home maker are also kept here, because the registration screen needs them
 * later.
 */
#include "ui/login_screen.h"

#include "sync/accounts_login.h"
#include "ui/account_form_parts.h"
#include "ui/icons.h"
#include "ui/navigator.h"
#include "ui/placeholder_screen.h"
#include "ui/registration_screen.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

// `server` is used twice: m_server copies it first, then the controller takes the original by
// move. Members are initialised in the order the class declares them, so m_server must stay
// declared ahead of m_controller, or it would copy an object already moved from.
LoginScreen::LoginScreen(ServerAccess server, Navigator& navigator, BriefMessages& briefMessages,
                         ScreenMaker makeHome, QWidget* parent)
    : QWidget(parent)
    , m_server(server)
    , m_makeHome(std::move(makeHome))
    , m_navigator(navigator)
    , m_briefMessages(briefMessages)
    , m_controller(new LoginController(std::move(server), this)) {
    setObjectName(QStringLiteral("LoginScreen"));
    setAccessibleName(QStringLiteral("Login"));

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(16);

    QLabel* icon = accountform::headerIcon(icons::Glyph::Lock, 72, QStringLiteral("Account lock"), column);

    auto* heading = new QLabel(QStringLiteral("Welcome Back"), column);
    heading->setTextFormat(Qt::PlainText);
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    headingFont.setPointSize(28);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    m_username = accountform::input(QStringLiteral("Username"), icons::Glyph::User, column);
    m_password = accountform::input(QStringLiteral("Password"), icons::Glyph::Key, column);
    // Changes just what is displayed; text() still returns the password as typed.
    m_password->setEchoMode(QLineEdit::Password);

    // Server messages are shown as plain text, never as markup.
    m_status = new QLabel(column);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    QFont statusFont = m_status->font();
    statusFont.setBold(true);
    m_status->setFont(statusFont);
    QPalette statusPalette = m_status->palette();
    statusPalette.setColor(QPalette::WindowText, QColor(0xB3, 0x26, 0x1E));
    m_status->setPalette(statusPalette);

    m_loginButton = new accountform::BusyButton(QStringLiteral("Login"), column);
    m_registerLink =
        new QPushButton(QStringLiteral("Don't have an account? Register here"), column);
    m_registerLink->setAccessibleName(m_registerLink->text());
    m_registerLink->setFlat(true);
    m_registerLink->setAutoDefault(false);

    // The order of this list is the order on screen, top to bottom.
    for (QWidget* widget : std::initializer_list<QWidget*>{icon, heading, m_username, m_password,
                                                           m_status, m_loginButton, m_registerLink})
        layout->addWidget(widget);
    QScrollArea* scroll = accountform::centredInScroll(column, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    connect(m_controller, &LoginController::changed, this, &LoginScreen::redraw);
    connect(m_controller, &LoginController::focusReleased, this,
            [this] { accountform::releaseFocus(this); });
    connect(m_controller, &LoginController::signedIn, this, [this] {
        // Closed while the sign-in was waiting: the screens now shown stay.
        if (m_navigator.holds(this))
            m_navigator.replaceAll(makeHomeOrStandIn(m_makeHome));
    });
    connect(m_loginButton, &QPushButton::clicked, this,
            [this] { m_controller->login(m_username->text(), m_password->text()); });
    // Enter goes through the button's click, so both ways of submitting share one path to login(),
    // and a disabled button blocks both.
    accountform::submitOnEnter({m_username, m_password}, [this] {
        if (m_loginButton->isEnabled())
            m_loginButton->click();
    });
    connect(m_registerLink, &QPushButton::clicked, this, &LoginScreen::openRegistration);
    // No changed signal has come yet, so this first call is what hides the empty status line and
    // sets the button's starting look.
    redraw();
}

// Copies the controller's state afresh each time, so it can be called at any moment and in any
// order. An empty message hides the label, which also frees its row and spacing in the layout.
void LoginScreen::redraw() {
    m_status->setText(m_controller->statusMessage());
    m_status->setVisible(!m_controller->statusMessage().isEmpty());
    m_loginButton->setBusy(m_controller->busy());
}

// Passes on the same m_makeHome, so registration can lead to the same home screen as logging in.
void LoginScreen::openRegistration() {
    // The login screen stays beneath, inputs as they were; nothing comes back from it.
    m_navigator.push(new RegistrationScreen(m_server, m_navigator, m_briefMessages, m_makeHome));
}
