#include "account_screens_fixture.h"

#include "ui/login_screen.h"
#include "ui/registration_screen.h"
#include "ui/theme.h"

#include <QDir>
#include <QTest>

namespace {

// Not a check: pictures of the login and registration screens for people to look at, in both
// themes, at the smallest supported window and at a large one. scripts/screenshot-accounts runs it
// on a virtual display with JOTVALE_ACCOUNT_SCREENSHOTS naming the folder; other runs skip it.
TEST_F(AccountScreensTest, screenshotsInLightAndDarkTheme) {
    const QString folder = qEnvironmentVariable("JOTVALE_ACCOUNT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set JOTVALE_ACCOUNT_SCREENSHOTS to a folder to take the pictures";
    QDir().mkpath(folder);
    auto* login = new LoginScreen(access, *navigator, *brief);
    navigator->replaceAll(login);
    const auto take = [&](const QString& name) {
        for (const QSize size : {QSize(800, 600), QSize(1600, 1000)}) {
            window.resize(size);
            for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
                theme::apply(mode);
                window.setPalette(theme::paletteFor(mode));
                QTest::qWait(300);
                const QString file = QStringLiteral("%1-%2x%3-%4.png")
                                         .arg(name)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(mode == ThemeMode::Light ? "light" : "dark");
                EXPECT_TRUE(window.grab().save(QDir(folder).filePath(file)));
            }
        }
    };
    take("login");
    find<QAbstractButton>(login, "Don't have an account? Register here")->click();
    ASSERT_EQ(navigator->top()->objectName(), "RegistrationScreen");
    take("registration");
    find<QAbstractButton>(navigator->top(), "Show password")->click();
    find<QLineEdit>(navigator->top(), "Password")->setText("pw 1");
    take("registration-shown");
}

} // namespace
