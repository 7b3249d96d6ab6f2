#include "account_screens_fixture.h"

#include "sync/accounts_registration.h"
#include "ui/registration_screen.h"

namespace {

class RegistrationScreenTest : public AccountScreensTest {
protected:
    RegistrationScreen* open() {
        // The object name is how the success test recognises this widget at the bottom of the
        // stack after registration.
        auto* beneath = new QWidget; // stands for the login screen
        beneath->setObjectName("LoginScreen");
        navigator->replaceAll(beneath);
        auto* screen = new RegistrationScreen(access, *navigator, *brief);
        navigator->push(screen);
        return screen;
    }
    void submit(RegistrationScreen* screen, const QString& user, const QString& email,
                const QString& password) {
        find<QLineEdit>(screen, "Username")->setText(user);
        find<QLineEdit>(screen, "Email Address")->setText(email);
        find<QLineEdit>(screen, "Password")->setText(password);
        // A successful registration replaces this screen, which may delete it during the wait. The
        // guard makes the wait end in both cases: the screen is gone, or its controller is no
        // longer busy.
        QPointer<RegistrationScreen> guard(screen);
        find<QAbstractButton>(screen, "Register")->click();
        ASSERT_TRUE(waitUntil([&] { return !guard || !guard->controller().busy(); }));
    }
};

TEST_F(RegistrationScreenTest, anEmptyFieldSendsNothing) {
    RegistrationScreen* screen = open();
    // The email consists of two blanks, so a field with nothing but blanks counts as empty.
    submit(screen, "ann", "  ", "pw");
    EXPECT_EQ(brief->text(), "Please fill in all fields.");
    EXPECT_TRUE(server.requests().isEmpty());
}

// Login trims the password it sends: one registered with blanks around it could never log in.
TEST_F(RegistrationScreenTest, aPasswordBeginningOrEndingWithABlankSendsNothing) {
    RegistrationScreen* screen = open();
    for (const QString password : {" pw", "pw ", "\tpw", "pw\n", "   "}) {
        SCOPED_TRACE(password.toStdString());
        // Every round expects the same message; without clearing it, the text left from the round
        // before would pass for this one.
        brief->clear();
        submit(screen, "ann", "ann@example.org", password);
        EXPECT_EQ(brief->text(), "Password cannot begin or end with a space.");
        EXPECT_EQ(find<QLineEdit>(screen, "Password")->text(), password);
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(preferences->getInt("current_userid").has_value());
    EXPECT_EQ(navigator->top(), screen);
}

TEST_F(RegistrationScreenTest, successKeepsThePasswordAsTypedAndLeavesLoginBeneathHome) {
    replyResult(R"({"status":"SUCCESS","userId":12})");
    RegistrationScreen* screen = open();
    submit(screen, " ann ", " ann@example.org ", "pw 1");

    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].path, "/MobileSync.aspx/REGISTERUSER");
    // The user name and email are trimmed, while the password goes out as typed: the blank inside
    // "pw 1" is allowed, only one at either end is refused.
    EXPECT_EQ(payloadOf(0, "registerPayloadJson").dump(),
              R"({"Username":"ann","Email":"ann@example.org","Password":"pw 1"})");
    EXPECT_EQ(preferences->getInt("locked_user_id"), 12);
    EXPECT_EQ(preferences->getInt("current_userid"), 12);
    ASSERT_TRUE(waitUntil([&] { return navigator->top()->objectName() == "JournalHomeScreen"; }));
    // Home takes the place of the registration screen instead of being pushed on top of it, which
    // would make the depth 3.
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_EQ(navigator->widget(0)->objectName(), "LoginScreen");
    EXPECT_FALSE(preferencesFile().contains("pw 1"));
    EXPECT_FALSE(preferencesFile().contains("ann@example.org"));
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(RegistrationScreenTest, failuresAreToldInABriefMessage) {
    RegistrationScreen* screen = open();
    // The status code comes first: a 503 fails even with a SUCCESS body. A refusal shows the
    // server's message if there is one and a general text if not. A userId sent as the string "7"
    // is not accepted as a number and ends as a network error.
    expectFailures(
        {
            {503, R"({"status":"SUCCESS","userId":7})", "Server error. Please try again.", false},
            {200, R"({"status":"TAKEN"})", "Registration failed.", false},
            {200, R"({"status":"TAKEN","message":"Name taken"})", "Name taken", false},
            {200, R"({"status":"SUCCESS","userId":"7"})", "Network error: ", true},
        },
        [&] {
            submit(screen, "ann", "a@b.c", "pw");
            return screen;
        },
        [&] { return brief->text(); }, "Register",
        [&] { EXPECT_EQ(brief->textFormat(), Qt::PlainText); });
    EXPECT_EQ(navigator->top(), screen);
}

TEST_F(RegistrationScreenTest, aDeviceLockedToAnotherUserStoresNothing) {
    // The device belongs to user 3 and the server answers with 12, so the reply is a success that
    // must still not be stored.
    preferences->setInt("locked_user_id", 3);
    replyResult(R"({"status":"SUCCESS","userId":12})");
    RegistrationScreen* screen = open();
    submit(screen, "ann", "a@b.c", "pw");
    EXPECT_EQ(brief->text(), "Device locked. Please log in as the original user and wipe the "
                             "database before creating a new account on this device.");
    EXPECT_EQ(preferences->getInt("locked_user_id"), 3);
    EXPECT_FALSE(preferences->getInt("current_userid").has_value());
}

TEST_F(RegistrationScreenTest, inputsAreLimitedAndThePasswordCanBeShown) {
    RegistrationScreen* screen = open();
    QLineEdit* user = find<QLineEdit>(screen, "Username");
    QLineEdit* password = find<QLineEdit>(screen, "Password");
    // Both texts are one character too long, 21 and 11, and are cut to 20 and 10; the counters
    // then read "20/20" and "10/10".
    user->setText(QString(21, 'u'));
    password->setText(QString(11, 'p'));
    EXPECT_EQ(user->text().size(), 20);
    EXPECT_EQ(password->text().size(), 10);
    QStringList counters;
    for (QLabel* label : screen->findChildren<QLabel*>())
        if (label->text().contains('/'))
            counters.append(label->text());
    EXPECT_EQ(counters, QStringList({"20/20", "10/10"}));

    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    find<QAbstractButton>(screen, "Show password")->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    // The same button changes its name with each click, so it has to be looked up again under the
    // new one.
    find<QAbstractButton>(screen, "Hide password")->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

} // namespace
