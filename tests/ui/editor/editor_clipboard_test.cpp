/*
 * Checks what cut, copy, paste and drop do to a document in the rich text editor. The tests load a
 * document from Delta JSON, select a range or place the cursor, trigger context menu items or send
 * drag events, and compare the resulting JSON. The editor puts its own Delta type on the clipboard
 * beside plain text; pasting or dropping that type keeps formatting, while other data comes in as
 * plain text. The clipboard is shared by the whole process, so the fixture resets it before each
 * test.
 */
#include "ui/editor/rich_text_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <gtest/gtest.h>

#include <memory>

namespace {

RichDocument parse(const std::string& json) {
    return RichDocument::fromJsonText(QString::fromStdString(json));
}

// The editor's own clipboard work: the context menu's cut, copy and paste, and drops.
class EditorOwnClipboard : public testing::Test {
protected:
    void SetUp() override {
        editor.resize(600, 300);
        editor.show();
        // Without a known text here, a cut or copy that wrote nothing could pass on data left by
        // an earlier test.
        QApplication::clipboard()->setText(QStringLiteral("before"));
    }
    std::string json() const { return editor.richDocument().toJson(); }
    // Triggers an item by its label, on a menu built anew so that its items suit the present
    // selection. The unique_ptr deletes the menu after the action has run. A missing label marks
    // the test failed but lets it go on.
    void menu(const QString& item) {
        std::unique_ptr<QMenu> menu(editor.createContextMenu(nullptr));
        for (QAction* action : menu->actions()) {
            if (action->text() == item) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << item.toStdString();
    }
    // Drops `data` at the character position, as a drop from elsewhere would (the editor's own
    // drag-move removes its selection first and then does the same).
    void dropAt(const QMimeData& data, int position) {
        // The drop is aimed at the caret rectangle of the position, in viewport coordinates. The
        // events go to the viewport in the order of a real drag: enter, move, drop.
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        const QPoint at = editor.cursorRect(cursor).center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &drop);
    }

    RichTextEditor editor;
};

TEST_F(EditorOwnClipboard, menuCutAndPasteKeepLinksFormattingEmbedsAndUnknownMembers) {
    // start and end count characters of the loaded document, with a line feed or an embed as one
    // each. In the second case a is 0, B is 1 and the image is 2, so 1 to 3 takes B and the image.
    struct Case {
        const char* name;
        std::string document;
        int start;
        int end;
        int pasteAt; // in the document after the cut
        std::string afterCut;
        std::string afterPaste;
    };
    // The third case cuts both list lines with their line feeds (0 to 8) and pastes at 3 in
    // "plain": "pla" joins "one" and takes the ordered line feed, while "in" stays before the
    // plain one.
    const std::vector<Case> cases = {
        {"an entry link moves to the end of the line",
         R"([{"insert":"see "},{"insert":"child","attributes":{"link":"https://s.x/entry/42"}},{"insert":" end\n"}])",
         0, 9, 4, R"([{"insert":" end\n"}])",
         R"([{"insert":" endsee "},{"insert":"child","attributes":{"link":"https://s.x/entry/42"}},{"insert":"\n"}])"},
        {"bold text, an image and unknown attributes and members",
         R"([{"insert":"a"},{"insert":"B","attributes":{"bold":true,"font":"serif"},"author":"u1"},{"insert":{"image":"p.png"},"attributes":{"width":"20"}},{"insert":"c\n"}])",
         1, 3, 2, R"([{"insert":"ac\n"}])",
         R"([{"insert":"ac"},{"insert":"B","attributes":{"bold":true,"font":"serif"},"author":"u1"},{"insert":{"image":"p.png"},"attributes":{"width":"20"}},{"insert":"\n"}])"},
        {"whole list lines keep their kinds; the line pasted into keeps its own",
         R"([{"insert":"one"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"two"},{"insert":"\n","attributes":{"list":"checked"},"id":3},{"insert":"plain\n"}])",
         0, 8, 3, R"([{"insert":"plain\n"}])",
         R"([{"insert":"plaone"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"two"},{"insert":"\n","attributes":{"list":"checked"},"id":3},{"insert":"in\n"}])"},
        {"a piece pasted into a bullet line leaves the rest of that line a bullet",
         R"([{"insert":"head"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"x\ny\n"}])",
         5, 8, 2,
         R"([{"insert":"head"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"\n"}])",
         R"([{"insert":"hex\nyad"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"\n"}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.setRichDocument(parse(c.document));
        editor.setSelection(c.start, c.end);
        menu(QStringLiteral("Cut"));
        EXPECT_EQ(json(), c.afterCut);
        EXPECT_TRUE(
            QApplication::clipboard()->mimeData()->hasFormat(RichTextEditor::kDeltaMimeType));
        editor.setSelection(c.pasteAt, c.pasteAt);
        menu(QStringLiteral("Paste"));
        EXPECT_EQ(json(), c.afterPaste);
        // In the first case nine characters are pasted at 4, so the cursor must stand at 13.
        EXPECT_EQ(editor.selection().extent, c.pasteAt + (c.end - c.start))
            << "the cursor lands after the pasted piece";
        // The lists drawn agree with the attributes: a fresh load looks the same.
        RichTextEditor fresh;
        fresh.setRichDocument(editor.richDocument());
        EXPECT_EQ(fresh.toHtml(), editor.toHtml());
        editor.undo();
        EXPECT_EQ(json(), c.afterCut) << "the paste is one undo step";
    }
}

TEST_F(EditorOwnClipboard, copyPutsThePlainTextBesideTheDeltaOfTheSelection) {
    editor.setRichDocument(parse(
        R"([{"insert":"a "},{"insert":{"image":"p.png"}},{"insert":"b","attributes":{"italic":true}},{"insert":"\n"}])"));
    // 1 to 4 takes the space, the image and the b. The plain text leaves the image out, and the
    // Delta has no closing line feed because the selection stops before it.
    editor.setSelection(1, 4);
    menu(QStringLiteral("Copy"));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), QStringLiteral(" b"));
    EXPECT_EQ(
        data->data(RichTextEditor::kDeltaMimeType).toStdString(),
        R"([{"insert":" "},{"insert":{"image":"p.png"}},{"insert":"b","attributes":{"italic":true}}])");
    editor.setSelection(0, 5);
    menu(QStringLiteral("Paste")); // over the selection
    EXPECT_EQ(
        json(),
        R"([{"insert":" "},{"insert":{"image":"p.png"}},{"insert":"b","attributes":{"italic":true}},{"insert":"\n"}])");
}

TEST_F(EditorOwnClipboard, dataFromElsewhereOrUnreadableDeltaArrivesAsPlainText) {
    struct Case {
        const char* name;
        QByteArray delta; // empty: none on the clipboard
    };
    // Each case must give the same result: the tags in the text stay as characters, and the HTML
    // beside it is not used.
    const std::vector<Case> cases = {
        {"another program's text and markup", {}},
        {"a Delta that is not JSON", "[{\"insert\":"},
        {"a Delta with a retain", R"([{"retain":3}])"},
        {"an empty Delta", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.setRichDocument(parse(R"([{"insert":"x\n"}])"));
        editor.setSelection(1, 1);
        auto* data = new QMimeData;
        data->setHtml(QStringLiteral("<b>bold</b>"));
        data->setText(QStringLiteral("<b>bold</b>"));
        if (!c.delta.isEmpty())
            data->setData(RichTextEditor::kDeltaMimeType, c.delta);
        QApplication::clipboard()->setMimeData(data);
        menu(QStringLiteral("Paste"));
        EXPECT_EQ(json(), R"([{"insert":"x<b>bold</b>\n"}])");
    }
}

TEST_F(EditorOwnClipboard, aDropOfTheEditorsOwnDataKeepsItsFormatting) {
    editor.setRichDocument(parse(
        R"([{"insert":"go "},{"insert":"here","attributes":{"link":"https://e.x","bold":true}},{"insert":" now\n"}])"));
    editor.setSelection(3, 7);
    // The clipboard owns its data, so the formats are copied into an object of the test's own, the
    // Delta type among them.
    std::unique_ptr<QMimeData> dragged(new QMimeData);
    menu(QStringLiteral("Copy")); // the same data a drag from the editor carries
    for (const QString& format : QApplication::clipboard()->mimeData()->formats())
        dragged->setData(format, QApplication::clipboard()->mimeData()->data(format));
    // Position 11 is the end of the text, before the line feed: "go " is 3 long, "here" 4 and "
    // now" 4. The drop is a copy, so the first "here" stays.
    dropAt(*dragged, 11);
    EXPECT_EQ(
        json(),
        R"([{"insert":"go "},{"insert":"here","attributes":{"link":"https://e.x","bold":true}},{"insert":" now"},{"insert":"here","attributes":{"link":"https://e.x","bold":true}},{"insert":"\n"}])");
}

} // namespace
