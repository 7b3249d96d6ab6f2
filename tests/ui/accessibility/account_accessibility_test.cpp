/*
 * Checks that the login and registration screens can be used by keyboard and by assistive tools,
 * and that brief messages do not outlive the screen they belong to. The tests put a login screen
 * on the navigator and reach registration through its link, as a user would. Names, roles and
 * actions are then read through Qt's accessibility interfaces, while keys and clicks are
 * simulated. The window, navigator, message bar and server come from the base fixture and are
 * shared by both screens within a test.
 */
#include "ui/account_screens_fixture.h"
#include "ui/accessibility/keyboard_walk.h"
#include "sync/accounts_login.h"
#include "ui/login_screen.h"
#include "ui/registration_screen.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

namespace {

class AccountAccessibilityTest : public AccountScreensTest {
protected:
    LoginScreen* openLogin() {
        auto* screen = new LoginScreen(access, *navigator, *brief);
        navigator->replaceAll(screen);
        return screen;
    }
    // Goes through the login screen's link, so the login screen stays beneath and Back or Escape
    // has somewhere to return to. If another screen ends up on top, the cast gives null and the
    // failure is recorded, but the caller still receives the null pointer.
    RegistrationScreen* openRegistration() {
        LoginScreen* login = openLogin();
        clickThroughWindow(find<QAbstractButton>(login, "Don't have an account? Register here"));
        auto* screen = qobject_cast<RegistrationScreen*>(navigator->top());
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    // A click where `widget` is, delivered through the window as the platform would.
    void clickThroughWindow(QWidget* widget) {
        // The event goes to the native window, and Qt looks up the widget at that point. Anything
        // lying over `widget` would therefore take the click, which calling click() on the button
        // would not reveal. The point must be in the window's coordinates, hence mapTo.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          widget->mapTo(&window, widget->rect().center()));
    }
    QString nameOf(QWidget* widget) { return keyboard::accessibleName(widget); }
};

TEST_F(AccountAccessibilityTest, everyControlIsNamedAndReachedByTab) {
    {
        SCOPED_TRACE("login");
        LoginScreen* screen = openLogin();
        // The list names stops that Tab must reach; the walk also fails on any stop or visible
        // control without a name.
        keyboard::expectUsableByKeyboard(
            &window, screen,
            {"Username", "Password", "Login", "Don't have an account? Register here"});
    }
    {
        SCOPED_TRACE("registration");
        RegistrationScreen* screen = openRegistration();
        keyboard::expectUsableByKeyboard(
            &window, screen,
            {"Back", "Username", "Email Address", "Password", "Show password", "Register"});
    }
}

TEST_F(AccountAccessibilityTest, headerIconsAreReadByMeaning) {
    const struct {
        const char* screen;
        const char* meaning;
    } cases[] = {{"LoginScreen", "Account lock"}, {"RegistrationScreen", "New account"}};
    // One call serves both cases: the login screen remains in the window under the registration
    // screen, and findChild finds it by object name even while it is covered.
    openRegistration();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        auto* screen = window.findChild<QWidget*>(c.screen);
        ASSERT_NE(screen, nullptr);
        QLabel* icon = find<QLabel>(screen, c.meaning);
        ASSERT_NE(icon, nullptr);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(icon);
        // The role tells an assistive tool that this is a picture, so the name has to carry its
        // meaning.
        EXPECT_EQ(node->role(), QAccessible::Graphic);
        EXPECT_EQ(node->text(QAccessible::Name), c.meaning);
    }
}

TEST_F(AccountAccessibilityTest, theEyeIsNamedForWhatItWillDoAndWorksByItsAction) {
    RegistrationScreen* screen = openRegistration();
    auto* password = find<QLineEdit>(screen, "Password");
    QAbstractButton* eye = find<QAbstractButton>(screen, "Show password");
    ASSERT_NE(eye, nullptr);
    // The steps depend on their order, since each starts from the state the previous one left. The
    // name tells what the next press will do: while the password is hidden it is "Show password",
    // and after the press the echo mode is Normal and the name "Hide password".
    const struct {
        QString nameBefore;
        QLineEdit::EchoMode echoAfter;
        QString nameAfter;
    } steps[] = {
        {"Show password", QLineEdit::Normal, "Hide password"},
        {"Hide password", QLineEdit::Password, "Show password"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.nameBefore.toStdString());
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(eye);
        EXPECT_EQ(node->text(QAccessible::Name), step.nameBefore);
        ASSERT_NE(node->actionInterface(), nullptr);
        // Pressed through the accessibility action, the way an assistive tool works a button, with
        // no mouse or key event.
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(password->echoMode(), step.echoAfter);
        EXPECT_EQ(nameOf(eye), step.nameAfter);
    }
}

TEST_F(AccountAccessibilityTest, enterSubmitsEachFormAndEscapeLeavesRegistration) {
    {
        SCOPED_TRACE("login");
        // Queued before the form is submitted, so the reply is ready when the request arrives.
        replyResult(R"({"status":"FAILED"})");
        LoginScreen* screen = openLogin();
        find<QLineEdit>(screen, "Username")->setText("ann");
        QLineEdit* password = find<QLineEdit>(screen, "Password");
        password->setText("pw");
        ASSERT_TRUE(keyboard::tabTo(&window, "Password"));
        QTest::keyClick(password, Qt::Key_Return);
        // The login runs asynchronously, so the request is counted only once the controller is no
        // longer busy.
        ASSERT_TRUE(waitUntil([&] { return !screen->controller().busy(); }));
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests()[0].path, "/MobileSync.aspx/USERLOGIN");
    }
    {
        SCOPED_TRACE("registration");
        RegistrationScreen* screen = openRegistration();
        ASSERT_TRUE(keyboard::tabTo(&window, "Email Address"));
        // This is the keypad's Enter, while the login form above is sent with Return; Qt reports
        // them as different keys. The fields are empty, so the form answers with a message and no
        // server reply is needed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        EXPECT_EQ(brief->text(), "Please fill in all fields.");
        EXPECT_TRUE(brief->isVisible());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // A depth of 1 shows that Escape removed the registration screen and did not put a second
        // login screen on top.
        EXPECT_EQ(navigator->depth(), 1);
        EXPECT_EQ(navigator->top()->objectName(), "LoginScreen");
        Q_UNUSED(screen);
    }
}

// The registration screen's message leaves with it and covers nothing on the login screen.
TEST_F(AccountAccessibilityTest, aMessageLeavesWithTheScreenThatShowedIt) {
    RegistrationScreen* registration = openRegistration();
    find<QAbstractButton>(registration, "Register")->click();
    ASSERT_TRUE(brief->isVisible());
    EXPECT_EQ(brief->text(), "Please fill in all fields.");

    // Clicked through the window, so a message lying over the button would take the click and fail
    // the test.
    clickThroughWindow(find<QAbstractButton>(registration, "Back"));
    EXPECT_EQ(navigator->top()->objectName(), "LoginScreen");
    EXPECT_FALSE(brief->isVisible());

    // "Register here" answers at once, as it did before any message.
    clickThroughWindow(find<QAbstractButton>(navigator->top(),
                                             "Don't have an account? Register here"));
    EXPECT_EQ(navigator->top()->objectName(), "RegistrationScreen");

    // A message shown on the login screen leaves when another screen covers it.
    navigator->pop();
    // Shown directly on the message bar, so this part needs no logout.
    brief->showMessage("Logged out.");
    ASSERT_TRUE(brief->isVisible());
    clickThroughWindow(find<QAbstractButton>(navigator->top(),
                                             "Don't have an account? Register here"));
    EXPECT_EQ(navigator->top()->objectName(), "RegistrationScreen");
    EXPECT_FALSE(brief->isVisible());
}

} // namespace
