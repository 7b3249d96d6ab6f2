/*
 * Checks the rich text editor together with its formatting toolbar, as a user works with them. The
 * fixture puts both in one shown window; the tests load a document from Delta JSON, select a
 * range, press toolbar buttons or send mouse and key events, and mostly compare the document's
 * JSON afterwards. Helpers turn a character position or a check box into a viewport point, so that
 * clicks land where the layout drew the text. Links, colour choice and clipboard keys go through
 * callbacks that the tests replace with recorders or fixed answers.
 */
#include "ui/editor/formatting_toolbar.h"
#include "ui/editor/rich_text_editor.h"
#include "ui/icons.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextList>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

RichDocument parse(const char* json) {
    return RichDocument::fromJsonText(QString::fromUtf8(json));
}

// Sends press and release straight to the widget. The events carry no text, so a letter key sent
// this way types nothing; it serves for shortcuts.
void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, bool repeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), repeat);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), repeat);
    QApplication::sendEvent(target, &release);
}

// A scroll area gets its mouse events through the viewport, so `at` is in viewport coordinates.
// The release names the left button as the one that changed and no button as still held.
void click(RichTextEditor& editor, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent press(QEvent::MouseButtonPress, at, editor.viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(editor.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, editor.viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(editor.viewport(), &release);
}

// The viewport point in the middle of the character at `position`.
QPoint pointOf(RichTextEditor& editor, int position) {
    QTextCursor cursor(editor.document());
    cursor.setPosition(position);
    const QRect left = editor.cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect right = editor.cursorRect(cursor);
    // The middle comes from the caret's x before and after the character, so both positions must
    // be on the same drawn line. The halving rounds down, towards the left edge.
    return {(left.x() + right.x()) / 2, left.center().y()};
}

// A point on the check box of the block, found by asking the layout.
std::optional<QPoint> checkBoxOf(RichTextEditor& editor, int blockNumber) {
    const QTextBlock block = editor.document()->findBlockByNumber(blockNumber);
    const QRectF area = editor.document()->documentLayout()->blockBoundingRect(block);
    // Tries the first 80 pixels at the block's mid height until the layout names this block's
    // marker. The layout works in document coordinates, so the scroll offsets are taken off to get
    // a viewport point. A block without a marker there gives nullopt.
    for (int x = 0; x < 80; ++x) {
        const QPointF point(x, area.center().y());
        if (editor.document()->documentLayout()->blockWithMarkerAt(point) == block)
            return QPoint(x - editor.horizontalScrollBar()->value(),
                          static_cast<int>(point.y()) - editor.verticalScrollBar()->value());
    }
    return std::nullopt;
}

class EditorInteraction : public testing::Test {
protected:
    void SetUp() override {
        window.resize(600, 400);
        // The window is the parent of both and deletes them with itself, so the raw pointers stay
        // valid through the test. The toolbar needs the editor and so comes second.
        editor = new RichTextEditor(&window);
        toolbar = new FormattingToolbar(editor, &window);
        toolbar->setGeometry(0, 0, 600, 40);
        editor->setGeometry(0, 40, 600, 360);
        window.show();
        editor->setFocus();
    }
    std::string json() const { return editor->richDocument().toJson(); }
    void press(const char* name) { toolbar->button(QString::fromUtf8(name))->click(); }

    QWidget window;
    RichTextEditor* editor = nullptr;
    FormattingToolbar* toolbar = nullptr;
};

TEST_F(EditorInteraction, toolbarHoldsTheSixButtonsAndNeverTakesTheFocus) {
    const QList<QToolButton*> buttons = toolbar->findChildren<QToolButton*>();
    QStringList names;
    for (QToolButton* button : buttons) {
        names << button->accessibleName();
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(names, (QStringList{"Bold", "Italic", "Text color", "Numbered list", "Bullet list",
                                  "Check list"}));
    EXPECT_EQ(toolbar->focusPolicy(), Qt::NoFocus);

    editor->setRichDocument(parse(R"([{"insert":"hello world\n"}])"));
    editor->setSelection(0, 5);
    press("Bold");
    EXPECT_EQ(editor->selection().start(), 0);
    EXPECT_EQ(editor->selection().end(), 5);
    toolbar->resize(60, toolbar->height());
    EXPECT_GT(toolbar->horizontalScrollBar()->maximum(), 0) << "a narrow toolbar scrolls sideways";
}

// The bullet and check list buttons show bundled drawings in the buttons' text colour, so they
// do not depend on a font having those symbols; the other buttons are plain letters.
TEST_F(EditorInteraction, listButtonsShowBundledIconsInTheThemesTextColour) {
    struct Case {
        const char* name;
        icons::Glyph glyph;
    };
    // Two colours in turn: an icon that kept the first colour would fail in the second round. The
    // palette is set on the window and has to reach the buttons from there.
    for (const QColor colour : {QColor(200, 30, 40), QColor(20, 160, 60)}) {
        QPalette palette = window.palette();
        palette.setColor(QPalette::ButtonText, colour);
        window.setPalette(palette);
        for (const Case& c : {Case{"Bullet list", icons::Glyph::BulletList},
                              Case{"Check list", icons::Glyph::CheckList}}) {
            SCOPED_TRACE(c.name);
            QToolButton* button = toolbar->button(QString::fromUtf8(c.name));
            EXPECT_TRUE(button->text().isEmpty());
            ASSERT_FALSE(button->icon().isNull());
            const QImage shown = button->icon().pixmap(24, 24).toImage();
            const QImage expected = icons::image(c.glyph, colour, 24);
            EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
                      expected.convertToFormat(QImage::Format_ARGB32));
        }
    }
    for (const char* name : {"Bold", "Italic", "Text color", "Numbered list"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(toolbar->button(QString::fromUtf8(name))->icon().isNull());
        const QString label = toolbar->button(QString::fromUtf8(name))->text();
        EXPECT_FALSE(label.isEmpty());
        for (const QChar c : label)
            EXPECT_LT(c.unicode(), 0x80) << "a letter every font has";
    }
}

TEST_F(EditorInteraction, inlineButtonsToggleAttributesOnTheSelection) {
    editor->setRichDocument(parse(R"([{"insert":"hello world\n"}])"));
    // Characters 6 to 11 are "world". The selection must outlast the first press, so that both
    // attributes land on the same run.
    editor->setSelection(6, 11);
    press("Bold");
    press("Italic");
    EXPECT_EQ(
        json(),
        R"([{"insert":"hello "},{"insert":"world","attributes":{"bold":true,"italic":true}},{"insert":"\n"}])");
    EXPECT_TRUE(toolbar->button("Bold")->isChecked());
    editor->setSelection(0, 11); // partly bold: the button makes all of it bold
    press("Bold");
    EXPECT_EQ(
        json(),
        R"([{"insert":"hello ","attributes":{"bold":true}},{"insert":"world","attributes":{"bold":true,"italic":true}},{"insert":"\n"}])");
    // Now the whole selection is bold, so the same button takes bold off both runs and leaves
    // italic on "world".
    press("Bold");
    EXPECT_EQ(
        json(),
        R"([{"insert":"hello "},{"insert":"world","attributes":{"italic":true}},{"insert":"\n"}])");
}

TEST_F(EditorInteraction, typingAfterABoldToggleWithoutSelectionIsBold) {
    editor->setRichDocument(parse(R"([{"insert":"a\n"}])"));
    editor->setSelection(1, 1);
    press("Bold");
    // This key has no text and types nothing; the bold set by the button must outlast it. The next
    // event carries the letter, so a single b arrives.
    sendKey(editor, Qt::Key_B, Qt::NoModifier);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QApplication::sendEvent(editor, &typed);
    EXPECT_EQ(json(),
              R"([{"insert":"a"},{"insert":"b","attributes":{"bold":true}},{"insert":"\n"}])");
}

TEST_F(EditorInteraction, colourComesFromTheChooserAsUpperCaseArgb) {
    editor->setRichDocument(parse(R"([{"insert":"tint\n"}])"));
    // The chooser answers at once in place of a dialog. QColor takes red, green, blue, alpha,
    // while the attribute puts alpha first: 1a, 2b, 3c with alpha 80 becomes 801A2B3C.
    toolbar->setColourChooser([](const QColor&) { return QColor(0x1a, 0x2b, 0x3c, 0x80); });
    editor->setSelection(0, 4);
    press("Text color");
    EXPECT_EQ(json(), R"([{"insert":"tint","attributes":{"color":"#801A2B3C"}},{"insert":"\n"}])");
    toolbar->setColourChooser([](const QColor&) { return QColor(); }); // cancelled
    press("Text color");
    EXPECT_EQ(json(), R"([{"insert":"tint","attributes":{"color":"#801A2B3C"}},{"insert":"\n"}])");
}

TEST_F(EditorInteraction, listButtonsSetAndClearTheLineAttributeOfSelectedLines) {
    editor->setRichDocument(parse(R"([{"insert":"one\ntwo\nthree\n"}])"));
    // 1 to 5 starts inside "one" and ends inside "two", yet both whole lines get the attribute, as
    // it belongs to the line feed.
    editor->setSelection(1, 5);
    press("Numbered list");
    EXPECT_EQ(
        json(),
        R"([{"insert":"one"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"two"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"three\n"}])");
    // itemNumber counts from 0, so 1 is the second item of one shared list; two separate lists
    // would give 0.
    EXPECT_EQ(editor->document()->findBlockByNumber(1).textList()->itemNumber(
                  editor->document()->findBlockByNumber(1)),
              1)
        << "the second line continues the numbering";
    // Another kind replaces the present one, and the same kind pressed again clears it.
    press("Bullet list");
    EXPECT_EQ(
        json(),
        R"([{"insert":"one"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"two"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"three\n"}])");
    press("Bullet list");
    EXPECT_EQ(json(), R"([{"insert":"one\ntwo\nthree\n"}])");
    editor->setSelection(9, 9);
    press("Check list");
    EXPECT_EQ(
        json(),
        R"([{"insert":"one\ntwo\nthree"},{"insert":"\n","attributes":{"list":"unchecked"}}])");
    // The first line was in a list and is plain again, so no margin or indent may be left over.
    EXPECT_EQ(editor->document()->findBlockByNumber(0).blockFormat().leftMargin(), 0);
    EXPECT_EQ(editor->document()->findBlockByNumber(0).blockFormat().indent(), 0);
}

TEST_F(EditorInteraction, clickingTheBoxOfACheckListLineTicksAndUnticksIt) {
    editor->setRichDocument(parse(
        R"([{"insert":"milk"},{"insert":"\n","attributes":{"list":"unchecked"}},{"insert":"eggs"},{"insert":"\n","attributes":{"list":"checked","align":"center"}}])"));
    // Block 1 is the "eggs" line, which starts checked and centred. The first click unticks it and
    // the second ticks it again, while its alignment and the "milk" line must stay as they are.
    const std::optional<QPoint> box = checkBoxOf(*editor, 1);
    ASSERT_TRUE(box.has_value());
    click(*editor, *box);
    EXPECT_EQ(
        json(),
        R"([{"insert":"milk"},{"insert":"\n","attributes":{"list":"unchecked"}},{"insert":"eggs"},{"insert":"\n","attributes":{"list":"unchecked","align":"center"}}])");
    click(*editor, *box);
    EXPECT_EQ(
        json(),
        R"([{"insert":"milk"},{"insert":"\n","attributes":{"list":"unchecked"}},{"insert":"eggs"},{"insert":"\n","attributes":{"list":"checked","align":"center"}}])");
    // "milk" and its line feed take 0 to 4, so 6 is the second letter of "eggs".
    click(*editor, pointOf(*editor, 6)); // the text of the line only places the cursor
    EXPECT_EQ(editor->selection().extent, 6);
    EXPECT_EQ(
        json(),
        R"([{"insert":"milk"},{"insert":"\n","attributes":{"list":"unchecked"}},{"insert":"eggs"},{"insert":"\n","attributes":{"list":"checked","align":"center"}}])");
}

TEST_F(EditorInteraction, ctrlClickOnLinkedTextCallsBackWithThePrefixedAddress) {
    editor->setRichDocument(parse(
        R"([{"insert":"see "},{"insert":"site","attributes":{"link":"  example.com/x "}},{"insert":" and "},{"insert":"mail","attributes":{"link":"mailto:a@b.c"}},{"insert":"\n"}])"));
    QStringList followed;
    editor->setLinkHandler([&](const QString& address) { followed << address; });
    // 5 is inside "site" (4 to 8), 14 inside "mail" (13 to 17) and 1 in plain text.
    click(*editor, pointOf(*editor, 5));
    EXPECT_TRUE(followed.isEmpty()) << "a plain click only places the cursor";
    EXPECT_EQ(editor->selection().extent, 5);
    click(*editor, pointOf(*editor, 5), Qt::ControlModifier);
    click(*editor, pointOf(*editor, 14), Qt::ControlModifier);
    click(*editor, pointOf(*editor, 1), Qt::ControlModifier); // not a link
    // The first link has spaces around it and no scheme, so it arrives trimmed and with https in
    // front; the second has a scheme already and stays as it is.
    EXPECT_EQ(followed, (QStringList{"https://example.com/x", "mailto:a@b.c"}));
}

TEST_F(EditorInteraction, readOnlyViewOpensLinksOnAPlainClick) {
    editor->setRichDocument(
        parse(R"([{"insert":"site","attributes":{"link":"example.com"}},{"insert":"\n"}])"));
    editor->setReadOnly(true);
    QStringList opened;
    QStringList handled;
    // Both callbacks are set to show which one runs: in a read-only view the opener gets the
    // address and the handler gets nothing.
    editor->setLinkOpener([&](const QString& address) { opened << address; });
    editor->setLinkHandler([&](const QString& address) { handled << address; });
    click(*editor, pointOf(*editor, 1));
    EXPECT_EQ(opened, QStringList{"https://example.com"});
    EXPECT_TRUE(handled.isEmpty());
}

TEST_F(EditorInteraction, clipboardBindingsReplaceTheBuiltInOnesForControlAlone) {
    editor->setRichDocument(parse(R"([{"insert":"abc\n"}])"));
    editor->setSelection(0, 3);
    // A known clipboard text and a full selection let the last checks show that the built-in cut,
    // copy and paste did not run as well.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QStringList calls;
    editor->setClipboardBindings([&] { calls << "cut"; }, [&] { calls << "copy"; },
                                 [&] { calls << "paste"; });
    sendKey(editor, Qt::Key_C, Qt::ControlModifier);
    sendKey(editor, Qt::Key_C, Qt::ControlModifier, true); // key repeat fires again
    sendKey(editor, Qt::Key_X, Qt::ControlModifier);
    sendKey(editor, Qt::Key_V, Qt::ControlModifier);
    // With Shift or Alt added to Control, neither the bindings nor the built-in work may run, so
    // these two keys add nothing to calls.
    sendKey(editor, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    sendKey(editor, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(calls, (QStringList{"copy", "copy", "cut", "paste"}));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(json(), R"([{"insert":"abc\n"}])");
}

TEST_F(EditorInteraction, contextMenuOffersCutAndCopyOnlyWithASelection) {
    editor->setRichDocument(
        parse(R"([{"insert":"abc","attributes":{"bold":true}},{"insert":"\n"}])"));
    // Builds a new menu each time, since the items depend on the selection at that moment.
    const auto texts = [&] {
        std::unique_ptr<QMenu> menu(editor->createContextMenu(nullptr));
        QStringList result;
        for (QAction* action : menu->actions())
            result << action->text();
        return result;
    };
    editor->setSelection(1, 1);
    EXPECT_EQ(texts(), (QStringList{"Paste", "Select all"}));
    editor->setSelection(0, 2);
    EXPECT_EQ(texts(), (QStringList{"Cut", "Copy", "Paste", "Select all"}));

    int copied = 0;
    QObject::connect(editor, &RichTextEditor::copiedFromMenu, [&] { ++copied; });
    std::unique_ptr<QMenu> menu(editor->createContextMenu(nullptr));
    // With a selection the order is Cut, Copy, Paste, Select all, so index 1 is Copy.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ab"));
}

TEST_F(EditorInteraction, pastedMarkupArrivesAsPlainText) {
    editor->setRichDocument(parse(R"([{"insert":"x\n"}])"));
    editor->setSelection(1, 1);
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>bold</b>"));
    data->setText(QStringLiteral("<b>bold</b>"));
    QApplication::clipboard()->setMimeData(data);
    editor->paste();
    EXPECT_EQ(json(), R"([{"insert":"x<b>bold</b>\n"}])");
}

TEST_F(EditorInteraction, selectingUpToAnEmbedOrAStandInLeavesTheTextAsItWas) {
    const std::string document =
        R"([{"insert":"a"},{"insert":"B","attributes":{"bold":true},"k":1},{"insert":{"image":"p.png"},"attributes":{"width":"20"}},{"insert":"c\rd\n"}])";
    editor->setRichDocument(parse(document.c_str()));
    // The characters a, B, the image, c, \r and d are at 0 to 5. 1 to 3 ends right after the image
    // and 0 to 5 right after the \r. Each range is set in both directions, and selecting alone
    // must not change the document.
    for (const auto& [base, extent] : {std::pair{1, 3}, {3, 1}, {0, 5}, {5, 0}}) {
        editor->setSelection(base, extent);
        EXPECT_EQ(json(), document) << base << ".." << extent;
    }
}

TEST_F(EditorInteraction, rangeOperationsUsedByTheLinkDialog) {
    editor->setRichDocument(parse(R"([{"insert":"😀 pick me\n"}])"));
    // Positions are UTF-16 units: the emoji takes 0 and 1 and the space 2, so "pick" starts at 3.
    // The second number is a length, not an end. "Docs" is as long as "pick", so the same range
    // fits formatRange.
    EXPECT_EQ(editor->plainText(3, 4), QStringLiteral("pick"));
    editor->replaceRange(3, 4, QStringLiteral("Docs"));
    editor->formatRange(3, 4, "link", "https://e.x");
    editor->setSelection(7, 7);
    EXPECT_EQ(
        json(),
        R"([{"insert":"😀 "},{"insert":"Docs","attributes":{"link":"https://e.x"}},{"insert":" me\n"}])");
}

} // namespace
