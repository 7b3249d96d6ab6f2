#include "account_screens_fixture.h"

#include "sync/accounts_login.h"
#include "ui/login_screen.h"

namespace {

class LoginScreenTest : public AccountScreensTest {
protected:
    LoginScreen* open() {
        auto* screen = new LoginScreen(access, *navigator, *brief);
        navigator->replaceAll(screen);
        return screen;
    }
    // Types the inputs, presses "Login" and waits until the screen is no longer busy.
    void login(LoginScreen* screen, const QString& user, const QString& password) {
        find<QLineEdit>(screen, "Username")->setText(user);
        find<QLineEdit>(screen, "Password")->setText(password);
        QPointer<LoginScreen> guard(screen);
        find<QAbstractButton>(screen, "Login")->click();
        ASSERT_TRUE(waitUntil([&] { return !guard || !guard->controller().busy(); }));
    }
    QString status(LoginScreen* screen) {
        QLabel* label = nullptr;
        for (QLabel* candidate : screen->findChildren<QLabel*>())
            if (candidate->text() == screen->controller().statusMessage())
                label = candidate;
        EXPECT_TRUE(label && label->textFormat() == Qt::PlainText);
        return screen->controller().statusMessage();
    }
};

TEST_F(LoginScreenTest, emptyInputsAfterTrimmingSendNothing) {
    LoginScreen* screen = open();
    for (const auto& [user, password] :
         {std::pair<QString, QString>{"   ", "pw"}, {"ann", " \t"}}) {
        login(screen, user, password);
        EXPECT_EQ(status(screen), "Please enter both username and password.");
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(LoginScreenTest, successTrimsBindsTheDeviceAndOpensHome) {
    replyResult(R"({"status":"SUCCESS","userId":7})");
    LoginScreen* screen = open();
    login(screen, "  ann ", "s3cret-pw ");

    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].path, "/MobileSync.aspx/USERLOGIN");
    EXPECT_EQ(server.requests()[0].header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(payloadOf(0, "loginPayloadJson").dump(),
              R"({"Username":"ann","Password":"s3cret-pw"})");
    EXPECT_EQ(preferences->getInt("locked_user_id"), 7);
    EXPECT_EQ(preferences->getInt("current_userid"), 7);
    ASSERT_TRUE(waitUntil([&] { return navigator->top()->objectName() == "JournalHomeScreen"; }));
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_FALSE(preferencesFile().contains("s3cret"));
    EXPECT_TRUE(console.lines().isEmpty());
}

// Registration refuses a password with blanks around it; login still trims whatever is typed.
TEST_F(LoginScreenTest, blanksAroundThePasswordAreTrimmedAndInnerOnesKept) {
    LoginScreen* screen = open();
    const QStringList typed = {" pw 1", "pw 1 ", "\tpw 1\n", "  pw 1  "};
    for (const QString& password : typed) {
        replyResult(R"({"status":"FAILED"})");
        login(screen, "ann", password);
    }
    ASSERT_EQ(server.requests().size(), typed.size());
    for (int i = 0; i < typed.size(); ++i)
        EXPECT_EQ(payloadOf(i, "loginPayloadJson").dump(), R"({"Username":"ann","Password":"pw 1"})")
            << typed[i].toStdString();
}

TEST_F(LoginScreenTest, failuresShowTheirMessageAndKeepTheScreen) {
    LoginScreen* screen = open();
    expectFailures(
        {
            {503, R"({"status":"SUCCESS","userId":7})", "Server error: 503", false},
            {200, R"({"status":"FAILED"})", "Login failed.", false},
            {200, R"({"status":"FAILED","message":"<b>Wrong</b> password"})",
             "<b>Wrong</b> password", false},
            {200, R"({"status":"SUCCESS","userId":"7"})", "Connection error: ", true},
        },
        [&] {
            login(screen, "ann", "pw");
            return screen;
        },
        [&] { return status(screen); }, "Login",
        [&] { EXPECT_EQ(find<QLineEdit>(screen, "Username")->text(), "ann"); });
    EXPECT_EQ(navigator->top(), screen);
}

TEST_F(LoginScreenTest, afterLogOutOnlyTheLockedUserMayLogIn) {
    preferences->setInt("locked_user_id", 7); // an earlier login, then log-out
    replyResult(R"({"status":"SUCCESS","userId":8})");
    LoginScreen* screen = open();
    login(screen, "bob", "pw");
    EXPECT_EQ(status(screen), "Device locked. Please log in as the original user and wipe the "
                              "database before switching accounts.");
    EXPECT_FALSE(preferences->getInt("current_userid").has_value());
    EXPECT_EQ(preferences->getInt("locked_user_id"), 7);

    replyResult(R"({"status":"SUCCESS","userId":7})");
    login(screen, "ann", "pw");
    EXPECT_EQ(preferences->getInt("current_userid"), 7);
}

TEST_F(LoginScreenTest, registerLinkOpensRegistrationAboveAndBackKeepsTheInputs) {
    LoginScreen* screen = open();
    find<QLineEdit>(screen, "Username")->setText("ann");
    find<QAbstractButton>(screen, "Don't have an account? Register here")->click();
    ASSERT_EQ(navigator->depth(), 2);
    EXPECT_EQ(navigator->top()->objectName(), "RegistrationScreen");
    find<QAbstractButton>(navigator->top(), "Back")->click();
    EXPECT_EQ(navigator->top(), screen);
    EXPECT_EQ(find<QLineEdit>(screen, "Username")->text(), "ann");
}

} // namespace
