/*
 * Tests the parts around the app's screens on real widgets with a running event loop: the screen
 * stack, brief messages, theme palettes and the tray icon. The navigator tests share a helper that
 * queues the closing action first and then awaits the push, so each test receives what the opener
 * of that screen would receive. The message tests let real time pass instead, so their durations
 * and waits must be changed together.
 */
#include "support/run_task.h"
#include "ui/brief_messages.h"
#include "ui/navigator.h"
#include "ui/system_tray_icon.h"
#include "ui/theme.h"

#include <QCoroTimer>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

// Pushes `screen`, then closes it from the event loop the way a screen's own button would.
QCoro::Task<QVariant> pushAndClose(Navigator& navigator, QWidget* screen,
                                   std::function<void()> close) {
    // Queued before the await because the coroutine stays suspended in push until the screen ends,
    // so code after it could not close anything. The zero-delay timer fires when the event loop
    // next runs, by which time the screen is on top. With the navigator as context, the call is
    // dropped if the navigator is destroyed first.
    QTimer::singleShot(0, &navigator, close);
    co_return co_await navigator.push(screen);
}

TEST(Navigator, pushedScreenHandsItsResultToItsOpener) {
    Navigator navigator;
    navigator.replaceAll(new QLabel("home"));
    auto* editor = new QLabel("editor");
    const QVariant result = runTask(pushAndClose(navigator, editor, [&] {
        EXPECT_EQ(navigator.top(), editor);
        EXPECT_EQ(navigator.depth(), 2);
        navigator.pop(true);
    }));
    EXPECT_EQ(result, QVariant(true));
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(qobject_cast<QLabel*>(navigator.top())->text(), "home");
}

TEST(Navigator, nestedScreensReturnToTheRightOpenerAndBottomIsNeverPopped) {
    Navigator navigator;
    navigator.replaceAll(new QLabel("home"));
    QVariant inner;
    const QVariant outer = runTask(pushAndClose(navigator, new QLabel("first"), [&] {
        // Runs to its end inside the first screen's closing action, so the second screen is pushed
        // and popped with 2 before the first is popped with 1. Swapped results would mean that a
        // pop had resumed the wrong opener.
        inner = runTask(pushAndClose(navigator, new QLabel("second"), [&] { navigator.pop(2); }));
        navigator.pop(1);
    }));
    EXPECT_EQ(inner, QVariant(2));
    EXPECT_EQ(outer, QVariant(1));
    // Only the home screen is left by now, so this pop must change nothing.
    navigator.pop(3);
    EXPECT_EQ(navigator.depth(), 1);
}

TEST(Navigator, replacingTheStackEndsOpenScreensWithoutAResult) {
    Navigator navigator;
    navigator.replaceAll(new QLabel("home"));
    // A QPointer becomes null when its widget is deleted, which lets the last check look at the
    // screen without touching freed memory.
    QPointer<QWidget> opened = new QLabel("reminders");
    const QVariant result = runTask(
        pushAndClose(navigator, opened, [&] { navigator.replaceAll(new QLabel("login")); }));
    // An invalid QVariant tells the opener that there was no answer, as distinct from a real one
    // such as false or 0.
    EXPECT_FALSE(result.isValid());
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(qobject_cast<QLabel*>(navigator.top())->text(), "login");
    // Gives the event loop a turn first, so that a deletion left to it can take place.
    testsupport::processEventsFor(std::chrono::milliseconds(10));
    EXPECT_TRUE(opened.isNull()); // closed screens are released
}

TEST(BriefMessages, showsPlainTextAtTheBottomAndHidesAfterItsDuration) {
    QWidget window;
    window.resize(600, 400);
    BriefMessages messages(&window);
    window.show();
    messages.showMessage(QStringLiteral("<b>Sync Failed</b>"), BriefTone::Error, 50);
    EXPECT_TRUE(messages.isVisible());
    EXPECT_EQ(messages.textFormat(), Qt::PlainText);
    EXPECT_EQ(messages.text(), "<b>Sync Failed</b>");
    EXPECT_EQ(messages.palette().color(QPalette::Window), QColor(0xC6, 0x28, 0x28));
    // The position is relative to the window, so in one 400 high the message must start at 200 or
    // lower.
    EXPECT_GE(messages.y(), window.height() / 2);
    testsupport::processEventsFor(std::chrono::milliseconds(120));
    EXPECT_FALSE(messages.isVisible());
}

TEST(BriefMessages, aNewMessageReplacesTheOneShowingAndRestartsItsTime) {
    QWidget window;
    window.resize(600, 400);
    BriefMessages messages(&window);
    window.show();
    // Long enough that a busy machine's late event loop cannot reach the second message's end:
    // the check falls past the first message's end with 900 ms to spare.
    messages.showMessage("first", BriefTone::Plain, 2000);
    testsupport::processEventsFor(std::chrono::milliseconds(1000));
    messages.showMessage("second", BriefTone::Success, 2000);
    // The second message starts about 1000 ms in and this check falls at about 2100 ms. If the
    // first message's timer were still running, it would have hidden the label at 2000 ms; the
    // restarted one lasts until 3000 ms.
    testsupport::processEventsFor(std::chrono::milliseconds(1100));
    EXPECT_TRUE(messages.isVisible());
    EXPECT_EQ(messages.text(), "second");
}

TEST(Theme, lightAndDarkPalettesComeFromTheTealSeed) {
    const QPalette light = theme::paletteFor(ThemeMode::Light);
    const QPalette dark = theme::paletteFor(ThemeMode::Dark);
    EXPECT_GT(light.color(QPalette::Window).lightness(), 200);
    EXPECT_LT(dark.color(QPalette::Window).lightness(), 60);
    for (const QPalette& palette : {light, dark}) {
        const QColor accent = palette.color(QPalette::Highlight);
        // Only the hue is held to the seed, within 2 degrees; saturation and lightness may differ
        // between the modes.
        EXPECT_NEAR(accent.hslHue(), theme::kSeed.hslHue(), 2);
        // Text stays readable on its background in both modes.
        EXPECT_GT(qAbs(palette.color(QPalette::Text).lightness() -
                       palette.color(QPalette::Base).lightness()),
                  150);
    }
}

TEST(SystemTrayIcon, loadsTheBundledIconsAndRejectsAMissingOne) {
    SystemTrayIcon tray;
    EXPECT_NO_THROW(tray.setIcon("assets/icon/app_icon.ico"));
    EXPECT_FALSE(tray.icon().icon().isNull());
    EXPECT_NO_THROW(tray.setIcon("assets/icon/alert_icon.ico"));
    EXPECT_THROW(tray.setIcon("assets/icon/missing.ico"), std::runtime_error);
}

} // namespace
