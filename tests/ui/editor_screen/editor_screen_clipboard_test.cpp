/*
 * Drives copy, cut and paste on the editor screen through key events, the context menu and direct
 * calls, against the application's clipboard. The fixture opens a short text with one bold word
 * and puts a marker on the clipboard; the tests then set a selection, trigger an action and
 * compare clipboard, document, cursor and brief message. Ctrl+V takes plain text alone, so
 * formatting is lost even for the editor's own copies.
 */
#include "editor_screen_fixture.h"

#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace {

class EditorClipboard : public EditorScreenTest {
protected:
    EditorClipboard() {
        // "bold" covers positions 6 to 10 and the final line break stands at 16; the selections
        // below count on this.
        openContent(
            R"([{"insert":"Hello "},{"insert":"bold","attributes":{"bold":true}},{"insert":" world\n"}])");
        screen->editor().setFocus();
        // The marker shows whether an action that should do nothing has touched the clipboard.
        QGuiApplication::clipboard()->setText("before");
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&screen->editor(), &event);
    }
    QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    // Base and extent are equal when the selection is collapsed to a cursor.
    std::pair<int, int> cursor() const {
        return {screen->editor().selection().base, screen->editor().selection().extent};
    }
};

TEST_F(EditorClipboard, ctrlCCopiesThePlainTextOfTheSelectionAndSaysSo) {
    screen->editor().setSelection(10, 3); // "lo bold", selected backwards
    press(Qt::Key_C);
    EXPECT_EQ(clipboardText(), "lo bold");
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasHtml());
    EXPECT_EQ(message(), "Copied to clipboard");
    EXPECT_EQ(plain(), "Hello bold world\n");
}

TEST_F(EditorClipboard, copyAndCutWithoutASelectionDoNothing) {
    screen->editor().setSelection(4, 4);
    press(Qt::Key_C);
    press(Qt::Key_X);
    // Calls the copy directly with a base of -1, which no key press would give; it must do
    // nothing, just as the collapsed selection does.
    screen->_safeCopyToClipboard(EditorScreen::Selection{-1, 3});
    EXPECT_EQ(clipboardText(), "before");
    EXPECT_EQ(message(), "");
    EXPECT_EQ(plain(), "Hello bold world\n");
}

TEST_F(EditorClipboard, ctrlXMovesTheTextAndLeavesTheCursorWhereTheSelectionBegan) {
    screen->editor().setSelection(10, 5); // " bold"
    press(Qt::Key_X);
    EXPECT_EQ(clipboardText(), " bold");
    EXPECT_EQ(plain(), "Hello world\n");
    // Base was 10 and extent 5; after the cut the cursor stands at the lower end, 5.
    EXPECT_EQ(cursor(), std::make_pair(5, 5));
    EXPECT_EQ(message(), "");
}

TEST_F(EditorClipboard, ctrlVReplacesTheSelectionWithPlainTextOnly) {
    auto* data = new QMimeData;
    data->setText("<i>new</i>");
    data->setHtml("<b>formatted</b>");
    // The clipboard takes ownership of the data, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(data);
    screen->editor().setSelection(6, 10); // "bold"
    press(Qt::Key_V);
    EXPECT_EQ(json(), R"([{"insert":"Hello <i>new</i> world\n"}])");
    // The ten characters of "<i>new</i>" go in at 6, so the cursor ends at 16.
    EXPECT_EQ(cursor(), std::make_pair(16, 16));
    EXPECT_EQ(screen->window()->focusWidget(), &screen->editor());
}

TEST_F(EditorClipboard, ctrlVPutsTheCursorAfterTextWithWindowsLineBreaks) {
    QGuiApplication::clipboard()->setText("one\r\ntwo\r\n3");
    screen->editor().setSelection(6, 10); // "bold"
    press(Qt::Key_V);
    EXPECT_EQ(plain(), "Hello one\ntwo\n3 world\n");
    // Each "\r\n" becomes one line break, so nine characters go in at 6 and the cursor ends at 15.
    // Counting the raw eleven would give 17.
    EXPECT_EQ(cursor(), std::make_pair(15, 15));
}

TEST_F(EditorClipboard, ctrlVTakesOnlyThePlainTextOfTheEditorsOwnCopy) {
    screen->editor().setSelection(6, 10); // "bold"
    std::unique_ptr<QMenu> menu(screen->editor().createContextMenu(screen));
    menu->actions().at(1)->trigger(); // Copy: the Delta goes beside the text
    ASSERT_TRUE(
        QGuiApplication::clipboard()->mimeData()->hasFormat(RichTextEditor::kDeltaMimeType));
    screen->editor().setSelection(0, 0);
    press(Qt::Key_V);
    // The pasted "bold" joins the plain run, while the original word keeps its attribute.
    EXPECT_EQ(
        json(),
        R"([{"insert":"boldHello "},{"insert":"bold","attributes":{"bold":true}},{"insert":" world\n"}])");
}

TEST_F(EditorClipboard, pasteWithoutASelectionGoesBeforeTheFinalLineBreak) {
    QGuiApplication::clipboard()->setText("!");
    screen->_safePasteFromClipboard(EditorScreen::Selection{-1, -1});
    EXPECT_EQ(plain(), "Hello bold world!\n");
    // The text without its line break is 16 long: "!" goes in at 16 and the cursor follows it to
    // 17.
    EXPECT_EQ(cursor(), std::make_pair(17, 17));
}

TEST_F(EditorClipboard, ctrlVWithoutPlainTextSaysTheClipboardCannotBeUsed) {
    for (const bool picture : {true, false}) {
        SCOPED_TRACE(picture ? "a picture" : "empty text");
        // Hides the message of the round before, so that the one read below must come from this
        // paste.
        messages->hide();
        auto* data = new QMimeData;
        if (picture) {
            QImage image(4, 4, QImage::Format_ARGB32);
            image.fill(Qt::red);
            data->setImageData(image);
        } else {
            data->setText(QString());
        }
        QGuiApplication::clipboard()->setMimeData(data);
        screen->editor().setSelection(0, 5);
        press(Qt::Key_V);
        EXPECT_EQ(message(), "Clipboard is empty or contains unsupported content.");
        // The first five characters were selected, and a refused paste must not delete them.
        EXPECT_EQ(plain(), "Hello bold world\n");
    }
}

TEST_F(EditorClipboard, bindingsNeedControlAloneAndFireOnKeyRepeat) {
    screen->editor().setSelection(0, 5);
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(message(), "");
    QGuiApplication::clipboard()->setText("ab");
    screen->editor().setSelection(0, 0);
    for (int i = 0; i < 2; ++i) {
        // The last argument marks the second event as an auto-repeat. Both must paste, the second
        // after the first, hence "abab".
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(), i > 0);
        QApplication::sendEvent(&screen->editor(), &repeat);
    }
    EXPECT_EQ(plain(), "ababHello bold world\n");
}

TEST_F(EditorClipboard, contextMenuCopySaysSoToo) {
    screen->editor().setSelection(0, 5);
    std::unique_ptr<QMenu> menu(screen->editor().createContextMenu(screen));
    QStringList items;
    for (QAction* action : menu->actions())
        items.append(action->text());
    // Other tests here pick Copy by index 1, so they depend on this order.
    EXPECT_EQ(items, QStringList({"Cut", "Copy", "Paste", "Select all"}));
    menu->actions().at(1)->trigger();
    EXPECT_EQ(clipboardText(), "Hello");
    EXPECT_EQ(message(), "Copied to clipboard");
}

} // namespace
