/*
 * Builds the form for a new account and connects it to a RegistrationController, which holds the
 * state of the sign-up. The button or Enter hands the three texts to registerAccount. State comes
 * back through the changed signal, on which redraw sets the password's visibility, the eye button
 * and the busy button. On signedIn the screen swaps itself for the home screen on the navigator,
 * while Back or Escape just pops it.
 */
#include "ui/registration_screen.h"

#include "sync/accounts_registration.h"
#include "ui/account_form_parts.h"
#include "ui/brief_messages.h"
#include "ui/icons.h"
#include "ui/navigator.h"
#include "ui/placeholder_screen.h"

#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes a label that shows the typed length and the limit, such as 4/30 for "anna" in a field of
// at most 30. It is filled straight away and then on each text change, but not when the limit
// changes, so set the field's maximum length before calling this.
QLabel* counterFor(QLineEdit* edit, QWidget* parent) {
    auto* counter = new QLabel(parent);
    counter->setTextFormat(Qt::PlainText);
    counter->setAlignment(Qt::AlignRight);
    const auto update = [edit, counter] {
        counter->setText(QStringLiteral("%1/%2").arg(edit->text().size()).arg(edit->maxLength()));
    };
    QObject::connect(edit, &QLineEdit::textChanged, counter, update);
    update();
    return counter;
}

} // namespace

RegistrationScreen::RegistrationScreen(ServerAccess server, Navigator& navigator,
                                       BriefMessages& briefMessages, ScreenMaker makeHome,
                                       QWidget* parent)
    : QWidget(parent)
    , m_navigator(navigator)
    , m_makeHome(std::move(makeHome))
    , m_briefMessages(briefMessages)
    , m_controller(new RegistrationController(std::move(server), this)) {
    setObjectName(QStringLiteral("RegistrationScreen"));
    setAccessibleName(QStringLiteral("Create Account"));
    setWindowTitle(QStringLiteral("Create Account"));

    auto* titleBar = new QWidget(this);
    auto* titleLayout = new QHBoxLayout(titleBar);
    auto* back = new QToolButton(titleBar);
    back->setAutoRaise(true);
    icons::followPalette(back, [back] {
        back->setIcon(
            icons::icon(icons::Glyph::ArrowBack, back->palette().color(QPalette::ButtonText)));
    });
    back->setAccessibleName(QStringLiteral("Back"));
    back->setToolTip(QStringLiteral("Back"));
    auto* title = new QLabel(QStringLiteral("Create Account"), titleBar);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    title->setFont(titleFont);
    titleLayout->addWidget(back);
    titleLayout->addWidget(title, 1);
    // An empty space as wide as the back button balances it, so the title is centred on the whole
    // bar and not just in the room beside the button.
    titleLayout->addSpacing(back->sizeHint().width());

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(12);
    QLabel* icon = accountform::headerIcon(icons::Glyph::UserAdd, 64, QStringLiteral("New account"), column);

    m_username = accountform::input(QStringLiteral("Username"), icons::Glyph::User, column);
    m_username->setMaxLength(RegistrationController::kUsernameLimit);
    m_usernameCounter = counterFor(m_username, column);
    m_email = accountform::input(QStringLiteral("Email Address"), icons::Glyph::Mail, column);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_password = accountform::input(QStringLiteral("Password"), icons::Glyph::Lock, column);
    m_password->setMaxLength(RegistrationController::kPasswordLimit);
    m_passwordCounter = counterFor(m_password, column);
    m_eye = new QToolButton(column);
    m_eye->setAutoRaise(true);
    // paintEye reads m_eye and m_controller, so this comes after both are set.
    icons::followPalette(m_eye, [this] { paintEye(); });
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(m_eye);

    m_registerButton = new accountform::BusyButton(QStringLiteral("Register"), column);

    layout->addWidget(icon);
    layout->addWidget(m_username);
    layout->addWidget(m_usernameCounter);
    layout->addWidget(m_email);
    layout->addLayout(passwordRow);
    layout->addWidget(m_passwordCounter);
    layout->addWidget(m_registerButton);
    QScrollArea* scroll = accountform::centredInScroll(column, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(titleBar);
    outer->addWidget(scroll, 1);

    connect(back, &QToolButton::clicked, this, [this] { m_navigator.pop(); });
    connect(m_eye, &QToolButton::clicked, m_controller,
            &RegistrationController::togglePasswordHidden);
    connect(m_controller, &RegistrationController::changed, this, &RegistrationScreen::redraw);
    connect(m_controller, &RegistrationController::briefMessage, this,
            [this](const QString& text) { m_briefMessages.showMessage(text); });
    connect(m_controller, &RegistrationController::focusReleased, this,
            [this] { accountform::releaseFocus(this); });
    // Only this screen is replaced: the login screen stays beneath the home screen.
    connect(m_controller, &RegistrationController::signedIn, this, [this] {
        // The navigator is held in a local and the home screen is made before the pop, because
        // m_navigator and m_makeHome belong to this screen; nothing of it is touched once it has
        // been popped.
        Navigator& navigator = m_navigator;
        // Closed while the sign-in was waiting: another screen is on top now.
        if (!navigator.holds(this))
            return;
        QWidget* home = makeHomeOrStandIn(m_makeHome);
        navigator.pop();
        navigator.push(home);
    });
    connect(m_registerButton, &QPushButton::clicked, this, [this] {
        m_controller->registerAccount(m_username->text(), m_email->text(), m_password->text());
    });
    // Enter goes through the button, so it takes the same path as a click and does nothing while
    // the button is disabled.
    accountform::submitOnEnter({m_username, m_email, m_password}, [this] {
        if (m_registerButton->isEnabled())
            m_registerButton->click();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape counts only while the focus is on this screen or a widget inside it, so it does not
    // act for another screen on the navigator.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, back, &QToolButton::click);
    // Draws the controller's starting state; later calls come from its changed signal.
    redraw();
}

// Copies the controller's state to the widgets, so it needs them all to have been made. The typed
// texts are left alone: changing the echo mode alters only how the password is shown.
void RegistrationScreen::redraw() {
    const bool hidden = m_controller->passwordHidden();
    m_password->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    paintEye();
    const QString eyeName =
        hidden ? QStringLiteral("Show password") : QStringLiteral("Hide password");
    m_eye->setAccessibleName(eyeName);
    m_eye->setToolTip(eyeName);
    m_registerButton->setBusy(m_controller->busy());
}

void RegistrationScreen::paintEye() {
    // An open eye offers to show the hidden password; a crossed-out eye offers to hide it again.
    m_eye->setIcon(
        icons::icon(m_controller->passwordHidden() ? icons::Glyph::Eye : icons::Glyph::EyeOff,
                    m_eye->palette().color(QPalette::ButtonText)));
}
