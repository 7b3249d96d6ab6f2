/*
 * Places the login and registration screens in windows of three sizes and measures the form column
 * against the viewport of its scroll area, then looks for the palette's highlight colour in the
 * icon pixels before and after a palette change. Geometry is settled through events, so `settle()`
 * has to run between a resize and the measurements.
 */
#include "account_screens_fixture.h"

#include "ui/login_screen.h"
#include "ui/registration_screen.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

class AccountScreenLayoutTest : public AccountScreensTest {
protected:
    // The screens as the program shows them: registration above login.
    QList<QWidget*> openBoth() {
        auto* login = new LoginScreen(access, *navigator, *brief);
        navigator->replaceAll(login);
        auto* registration = new RegistrationScreen(access, *navigator, *brief);
        // Only login is on the navigator at this point. The caller pushes registration when its
        // turn comes, so login is measured while it is still on top.
        return {login, registration};
    }

    void settle() {
        // Handling one layout event can post others, so a single pass might leave the geometry
        // half updated.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

// From the smallest supported window to a large screen the form is one compact column in the
// middle of the space below any title bar, with every control in view without scrolling.
TEST_F(AccountScreenLayoutTest, theFormIsACompactColumnCentredAtEveryWindowSize) {
    const QList<QWidget*> screens = openBoth();
    for (QWidget* screen : screens) {
        if (navigator->top() != screen)
            navigator->push(screen);
        for (const QSize size : {QSize(800, 600), QSize(1280, 800), QSize(1920, 1080)}) {
            SCOPED_TRACE(screen->objectName().toStdString() + " at " +
                         std::to_string(size.width()) + "x" + std::to_string(size.height()));
            window.resize(size);
            settle();
            auto* scroll = screen->findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            QWidget* viewport = scroll->viewport();
            QWidget* column = find<QLineEdit>(screen, "Username")->parentWidget();
            const QRect placed(column->mapTo(viewport, QPoint(0, 0)), column->size());

            EXPECT_LE(placed.width(), 400);
            EXPECT_GE(placed.width(), 300);
            EXPECT_NEAR(placed.center().x(), viewport->rect().center().x(), 2);
            // `bottom()` is the last row inside the rectangle, hence the extra 1. In a viewport
            // 600 high, a column from 150 with height 300 has its bottom at 449, leaving 600 - 449
            // - 1 = 150 below, equal to the space above.
            EXPECT_NEAR(placed.top(), viewport->height() - placed.bottom() - 1, 2);
            EXPECT_LT(placed.height(), viewport->height() * 3 / 4) << "no gaps spread over the height";
            EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
            EXPECT_TRUE(viewport->rect().contains(placed));
        }
    }
}

// The icons are drawn in the palette's colours and follow a change of theme.
TEST_F(AccountScreenLayoutTest, iconsTakeTheirColourFromThePalette) {
    // The cast relies on `openBoth()` listing the login screen first.
    LoginScreen* login = static_cast<LoginScreen*>(openBoth().first());
    settle();
    const auto headerHas = [login](const QColor& colour) {
        for (QLabel* label : login->findChildren<QLabel*>()) {
            const QImage image = label->pixmap().toImage();
            // Only fully opaque pixels count, since blended edge pixels carry no reliable colour.
            // A label without a pixmap gives an image of height 0 and is passed over.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y).alpha() == 255 &&
                        image.pixelColor(x, y).rgb() == colour.rgb())
                        return true;
        }
        return false;
    };
    EXPECT_TRUE(headerHas(login->palette().color(QPalette::Highlight)));
    QPalette changed = window.palette();
    changed.setColor(QPalette::Highlight, QColor(200, 30, 40));
    window.setPalette(changed);
    EXPECT_TRUE(headerHas(QColor(200, 30, 40)));
}

} // namespace
