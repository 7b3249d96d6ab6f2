/*
 * Checks what the editor shows for the content an entry holds when it is opened. A table of
 * contents runs through one parameterized test, which opens the content, compares the document the
 * editor then holds and counts the decode errors logged on the console. The fixture tests after it
 * cover the screen around the document: titles, placeholder, share field and accessible names.
 */
#include "editor_screen_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

struct LoadCase {
    const char* name;
    QString content;
    std::string expectedJson; // the document as the editor holds it
    // True where the content starts like a JSON array but is not a usable delta; it is then shown
    // as text and logged exactly once.
    bool decodeErrorLine;
};

class EditorScreenLoading : public EditorScreenTest,
                            public testing::WithParamInterface<LoadCase> {};

TEST_P(EditorScreenLoading, opensStoredContentAsTheEditorShouldShowIt) {
    const LoadCase& c = GetParam();
    openContent(c.content);
    EXPECT_EQ(json(), c.expectedJson);
    const QStringList errors = console.linesStartingWith("JSON Decode Error Caught: ");
    EXPECT_EQ(errors.size(), c.decodeErrorLine ? 1 : 0) << errors.join('|').toStdString();
}

// Plain text that does not start with a bracket gains two line breaks and logs nothing: "a\rb"
// opens as "a\nb\n\n". "[Alarm: 07:30]" starts with one, so it is tried as JSON first and logs.
// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Contents, EditorScreenLoading,
    testing::Values(
        LoadCase{"emptyDeltaIsRejectedAndShownAsText", "[]", R"([{"insert":"[]\n\n"}])", true},
        LoadCase{"alarmTagIsNotJson", "[Alarm: 07:30] Feed the cat",
                 R"([{"insert":"[Alarm: 07:30] Feed the cat\n\n"}])", true},
        LoadCase{"blanksBeforeTheBracketAreTrimmed",
                 " \r\n\t[{\"insert\":\"Hi\",\"attributes\":{\"bold\":true}},{\"insert\":\"\\n\"}]",
                 R"([{"insert":"Hi","attributes":{"bold":true}},{"insert":"\n"}])", false},
        LoadCase{"crLfPlainTextBecomesLinesAndAnEmptyLine", "first\r\nsecond",
                 R"([{"insert":"first\nsecond\n\n"}])", false},
        LoadCase{"loneCarriageReturnIsALineBreak", "a\rb", R"([{"insert":"a\nb\n\n"}])", false},
        LoadCase{"onlySpacesOpenAsTwoEmptyLines", "    ", R"([{"insert":"\n\n"}])", false},
        LoadCase{"rawTabsAndLineBreaksInsideStringsSurvive",
                 QString::fromUtf8("[{\"insert\":\"a\tb\nc\"},{\"insert\":\"\\n\"}]"),
                 R"([{"insert":"a\tb\nc\n"}])", false},
        LoadCase{"operationThatIsNotAnInsert", R"([{"retain":3}])",
                 R"([{"insert":"[{\"retain\":3}]\n\n"}])", true}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST_F(EditorScreenTest, newEntryOpensEmptyWithThePlaceholderAndItsShareText) {
    open({std::nullopt, std::nullopt, "2025-04-02", EntryType::Task, QStringLiteral("bob@example.test")});
    EXPECT_TRUE(screen->editor().richDocument().isEmpty());
    EXPECT_EQ(screen->editor().placeholderText(), EditorScreen::kPlaceholder);
    EXPECT_EQ(screen->shareField().text(), "bob@example.test");
    EXPECT_EQ(screen->shareField().accessibleName(), "Share Task with (Username or Email)");
    // The labels are searched by text at any depth, so the test does not depend on where the
    // screen places them.
    const QStringList labels = [&] {
        QStringList texts;
        for (const QLabel* label : screen->findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    }();
    EXPECT_TRUE(labels.contains("New Task"));
    EXPECT_TRUE(labels.contains("2025-04-02"));
}

TEST_F(EditorScreenTest, titleNamesNewOrExistingNoteOrTask) {
    EXPECT_EQ(EditorScreen::titleFor(true, EntryType::Journal), "New Note or Journal Entry");
    EXPECT_EQ(EditorScreen::titleFor(true, EntryType::Task), "New Task");
    EXPECT_EQ(EditorScreen::titleFor(false, EntryType::Journal), "Edit Entry");
    EXPECT_EQ(EditorScreen::titleFor(false, EntryType::Task), "Edit Task");
    // An entry opened through openContent counts as an existing one, hence "Edit" and not "New".
    openContent("x", EntryType::Task);
    EXPECT_EQ(screen->title(), "Edit Task");
}

TEST_F(EditorScreenTest, contentThatLooksLikeMarkupIsShownAsText) {
    openContent("<b>not bold</b> &amp;");
    EXPECT_EQ(plain(), "<b>not bold</b> &amp;\n\n");
    // The widget's text has one line break fewer than the document, because Qt puts breaks between
    // blocks and none after the last one.
    EXPECT_EQ(screen->editor().toPlainText(), "<b>not bold</b> &amp;\n");
}

TEST_F(EditorScreenTest, everyControlHasAnAccessibleName) {
    openContent("x");
    EXPECT_EQ(screen->linkButton().accessibleName(), "Insert & Save Quick Link");
    EXPECT_EQ(screen->linkButton().toolTip(), "Insert & Save Quick Link");
    EXPECT_EQ(screen->saveButton().text(), "Save");
    EXPECT_EQ(screen->cancelButton().text(), "Cancel");
    EXPECT_FALSE(screen->editor().accessibleName().isEmpty());
}

} // namespace
