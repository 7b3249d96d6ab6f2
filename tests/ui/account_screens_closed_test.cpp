#include "account_screens_fixture.h"

#include "sync/accounts_login.h"
#include "sync/accounts_registration.h"
#include "ui/login_screen.h"
#include "ui/placeholder_screen.h"
#include "ui/registration_screen.h"

namespace {

// A sign-in ends after a short wait. The navigator deletes a closed screen only later, so that
// wait can end on a screen that is closed but still there; the end of the wait is emitted here
// right after the close, before control returns to the event loop, to land in exactly that gap.
class ClosedAccountScreenTest : public AccountScreensTest {
protected:
    static QWidget* makeHome() { return new PlaceholderScreen(QStringLiteral("JournalHomeScreen")); }
};

TEST_F(ClosedAccountScreenTest, aRegistrationLeftWithBackBeforeItsSignInEndsOpensNoHome) {
    auto* login = new PlaceholderScreen(QStringLiteral("LoginScreen"));
    navigator->replaceAll(login);
    auto* registration = new RegistrationScreen(access, *navigator, *brief, &makeHome);
    navigator->push(registration);
    find<QAbstractButton>(registration, "Back")->click();

    emit registration->controller().signedIn();
    EXPECT_EQ(navigator->top(), login);
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(ClosedAccountScreenTest, aLoginScreenReplacedBeforeItsSignInEndsKeepsTheNewScreen) {
    auto* login = new LoginScreen(access, *navigator, *brief, &makeHome);
    navigator->replaceAll(login);
    auto* other = new PlaceholderScreen(QStringLiteral("OtherScreen"));
    navigator->replaceAll(other);

    emit login->controller().signedIn();
    EXPECT_EQ(navigator->top(), other);
    EXPECT_EQ(navigator->depth(), 1);
}

} // namespace
