/*
 * Opens one entry that mixes inline formats with list lines, then grabs the window once per theme
 * and writes editor-light.png and editor-dark.png to the folder named by the environment. Without
 * that folder the test skips before it touches the screen.
 */
#include "editor_screen_fixture.h"
#include "ui/theme.h"

#include <QDir>
#include <QPixmap>

namespace {

// Not a check: pictures of the editor for people to look at. scripts/screenshot-editor runs it on a
// virtual display with JOTVALE_EDITOR_SCREENSHOTS naming the folder; other runs skip it.
TEST_F(EditorScreenTest, screenshotsInLightAndDarkTheme) {
    const QString folder = qEnvironmentVariable("JOTVALE_EDITOR_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set JOTVALE_EDITOR_SCREENSHOTS to a folder to take the pictures";
    QDir().mkpath(folder);
    // A list format belongs to the line break that ends its line. In ".\nPack the tent" the first
    // break closes the paragraph, so only "Pack the tent" becomes an ordered item.
    const QString content = QStringLiteral(
        R"([{"insert":"Weekend plans","attributes":{"bold":true}},{"insert":"\n"},)"
        R"({"insert":"Some "},{"insert":"italic","attributes":{"italic":true}},{"insert":" words, "},)"
        R"({"insert":"teal text","attributes":{"color":"#FF00897B"}},{"insert":", "},)"
        R"({"insert":"red and bold","attributes":{"bold":true,"color":"#FFD32F2F"}},)"
        R"({"insert":" and a "},{"insert":"link to the docs","attributes":{"link":"https://example.com/docs"}},)"
        R"({"insert":".\nPack the tent"},{"insert":"\n","attributes":{"list":"ordered"}},)"
        R"({"insert":"Drive to the lake"},{"insert":"\n","attributes":{"list":"ordered"}},)"
        R"({"insert":"Sun cream"},{"insert":"\n","attributes":{"list":"bullet"}},)"
        R"({"insert":"Water"},{"insert":"\n","attributes":{"list":"bullet"}},)"
        R"({"insert":"Book the site"},{"insert":"\n","attributes":{"list":"checked"}},)"
        R"({"insert":"Charge the lamp"},{"insert":"\n","attributes":{"list":"unchecked"}}])");
    window.resize(820, 560);
    open({QStringLiteral("1740000000000000"), content, "2025-03-01 09:15:00", EntryType::Journal,
          QStringLiteral("ann@example.test")});
    // Content that failed to decode would be shown as raw JSON, and the pictures would be useless.
    ASSERT_TRUE(console.linesStartingWith("JSON Decode Error Caught: ").isEmpty());
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        theme::apply(mode);
        window.setPalette(theme::paletteFor(mode));
        // Lets the new palette reach the widgets and be painted before the grab.
        testsupport::processEventsFor(std::chrono::milliseconds(300));
        const QString name = mode == ThemeMode::Light ? "editor-light.png" : "editor-dark.png";
        // Qt picks the image format from the .png ending, and a picture from an earlier run is
        // overwritten.
        EXPECT_TRUE(window.grab().save(QDir(folder).filePath(name)));
    }
}

} // namespace
